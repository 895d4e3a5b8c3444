// The main window's sharing with the table: one share window per program, which starts
// sharing each time it is asked for while not sharing.

#include "forms/Unit1.h"

#include "forms/Roster.h"
#include "forms/ShareWindow.h"
#include "ui/OneWindow.h"

void TForm1::ShareWithTableClick()
{
    readEncounterFirst();
    ui::showOneWindow(shareWindow_, [this] {
        return new forms::ShareWindow(*roster_, *turnTracker_, this);
    })->startSharing();
}

forms::ShareWindow* TForm1::shareWindow() const
{
    return shareWindow_;
}
