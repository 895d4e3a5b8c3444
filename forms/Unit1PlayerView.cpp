// The main window's player view: one per program, opened again where it was. Its context menu
// offers the commands the table says, sharing it with the table among them.

#include "forms/Unit1.h"

#include "forms/PlayerView.h"
#include "ui/OneWindow.h"

void TForm1::PlayerViewClick()
{
    readEncounterFirst();
    // It faces the players: it opens beside the window the master works in without taking the
    // focus, and answers the program's keys when the master turns to it.
    ui::showOneWindow(
        playerView_,
        [this] {
            auto* view = new forms::PlayerView(*roster_, *turnTracker_, this);
            shareCommandsWith(view);
            givePlayerViewMenu(view);
            return view;
        },
        ui::Activation::KeepFocus);
}

forms::PlayerView* TForm1::playerView() const
{
    return playerView_;
}
