#include "forms/EntryDialog.h"

#include "ui/ErrorHandler.h"
#include "ui/WindowFont.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <exception>

namespace forms {

EntryDialog::EntryDialog(QWidget* owner) : QDialog(owner)
{
    setFont(ui::windowFont());
}

void EntryDialog::accept()
{
    try {
        check();
    }
    catch (const std::exception& e) {
        ui::showError(e);
        return;
    }
    QDialog::accept();
}

void EntryDialog::setUpControls(QPushButton* defaultButton)
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(button == defaultButton);
    }
    for (const QLabel* label : findChildren<QLabel*>())
        if (QWidget* control = label->buddy(); control && control->accessibleName().isEmpty())
            control->setAccessibleName(captionOf(label->text()));
    // Laid out at once, so that the controls have their places before the dialog is seen.
    layout()->activate();
}

QString captionOf(QString text)
{
    // "&&" is a drawn ampersand; a lone "&" marks the access key.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

} // namespace forms
