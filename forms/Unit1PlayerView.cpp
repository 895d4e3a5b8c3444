// The main window's player view: one per program, opened again where it was. Its context menu
// and Ctrl+Shift+S share it with the table.

#include "forms/Unit1.h"

#include "forms/PlayerView.h"
#include "ui/ErrorHandler.h"
#include "ui/OneWindow.h"

#include <QAction>

void TForm1::PlayerViewClick()
{
    // It faces the players: it opens beside the window the master works in without taking the
    // focus, and answers the main window's keys when the master turns to it.
    ui::showOneWindow(
        playerView_,
        [this] {
            auto* view = new forms::PlayerView(ADOTable1, *turnTracker_, this);
            shareShortcutsWith(view);
            // Its context menu shares it with the table; Ctrl+Shift+S comes with the keys above.
            auto* share = new QAction(QStringLiteral("Share with the Table..."), view);
            share->setObjectName(QStringLiteral("ShareItem"));
            connect(share, &QAction::triggered, this,
                    ui::guarded([this](bool) { ShareWithTableClick(); }));
            view->addAction(share);
            view->setContextMenuPolicy(Qt::ActionsContextMenu);
            return view;
        },
        ui::Activation::KeepFocus);
}

forms::PlayerView* TForm1::playerView() const
{
    return playerView_;
}
