/*
 * Shows the launcher's talk with the master on screen and on the standard error. A modal question
 * picks how to start a folder that has no party. Notices go to a message box and the terminal, and
 * notes go to the terminal only. conversationWithMaster gathers the three functions into the
 * Conversation the launcher is handed.
 */
#include "tools/FirstStartQuestion.h"

#include "ui/MessageBoxes.h"
#include "ui/WindowFont.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>

#include <iostream>

namespace launcher {

FirstStart askFirstStart(const std::filesystem::path& folder)
{
    QMessageBox box;
    box.setObjectName(QStringLiteral("FirstStartQuestion"));
    box.setWindowTitle(QStringLiteral("Tavrix"));
    box.setFont(ui::windowFont());
    box.setIcon(QMessageBox::Question);
    // The folder's bytes are decoded as file names are, so a name that is not UTF-8 still shows.
    box.setText(QStringLiteral("There is no party in %1 yet.")
                    .arg(QFile::decodeName(QByteArray::fromStdString(folder.string()))));
    box.setInformativeText(QStringLiteral(
        "Start with an empty party to enter your own characters, or with a sample party to "
        "try Tavrix first."));
    // An Enter pressed without reading creates the empty party: no sample characters turn up
    // in a campaign.
    QPushButton* empty =
        box.addButton(QStringLiteral("Start with an empty party"), QMessageBox::AcceptRole);
    // Both buttons share AcceptRole, so the answer is told by the clicked button, not by exec's
    // result.
    QPushButton* sample =
        box.addButton(QStringLiteral("Start with a sample party"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(empty);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == empty) return FirstStart::EmptyParty;
    if (box.clickedButton() == sample) return FirstStart::SampleParty;
    return FirstStart::Cancel;
}

void tellMaster(const std::string& text)
{
    std::cerr << "tavrix: " << text << "\n";
    ui::showMessage(nullptr, QFile::decodeName(QByteArray::fromStdString(text)));
}

void noteOnTerminal(const std::string& text)
{
    std::cerr << "tavrix: " << text << "\n";
}

Conversation conversationWithMaster()
{
    // Brace initialization fills Conversation's members in declaration order, so these three must
    // stay in this order.
    return {askFirstStart, tellMaster, noteOnTerminal};
}

} // namespace launcher
