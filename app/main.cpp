// Tavrix: one main window over the party file beside the executable. No arguments, no
// settings; closing the main window ends the program.
#include "forms/Unit1.h"
#include "ui/Application.h"
#include "ui/StartedFileName.h"

#include <string>

int main(int argc, char** argv)
{
    // The path the program was started by, in its own bytes: the application object keeps only
    // its text, and its folder names the party file.
    const std::string firstArgument = argc > 0 && argv[0] ? argv[0] : "";
    ui::Application application(argc, argv);
    TForm1 Form1(nullptr, ui::fileNameStartedBy(firstArgument));
    Form1.show();
    return application.exec();
}
