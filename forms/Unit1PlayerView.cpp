// The main window's player view: one per program, opened again where it was.

#include "forms/Unit1.h"

#include "forms/OneWindow.h"
#include "forms/PlayerView.h"

void TForm1::PlayerViewClick()
{
    forms::showOne(playerView_, [this] { return new forms::PlayerView(ADOTable1, this); });
}

forms::PlayerView* TForm1::playerView() const
{
    return playerView_;
}
