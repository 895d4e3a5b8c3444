// The main window's player view: one per program, opened again where it was. Its context menu
// and Ctrl+Shift+S share it with the table.

#include "forms/Unit1.h"

#include "forms/PlayerView.h"
#include "ui/ErrorHandler.h"
#include "ui/OneWindow.h"

#include <QAction>

void TForm1::PlayerViewClick()
{
    ui::showOneWindow(playerView_, [this] {
        auto* view = new forms::PlayerView(ADOTable1, *turnTracker_, this);
        auto* share = new QAction(QStringLiteral("Share with the Table..."), view);
        share->setObjectName(QStringLiteral("ShareItem"));
        share->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        connect(share, &QAction::triggered, this,
                ui::guarded([this](bool) { ShareWithTableClick(); }));
        view->addAction(share);
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
        return view;
    });
}

forms::PlayerView* TForm1::playerView() const
{
    return playerView_;
}
