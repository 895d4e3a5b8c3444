// The main window's player view: one per program, opened again where it was.

#include "forms/Unit1.h"

#include "forms/PlayerView.h"
#include "ui/OneWindow.h"

void TForm1::PlayerViewClick()
{
    ui::showOneWindow(playerView_,
                      [this] { return new forms::PlayerView(ADOTable1, *turnTracker_, this); });
}

forms::PlayerView* TForm1::playerView() const
{
    return playerView_;
}
