/*
 * Shows the history's steps as list rows and writes them to a file. The constructor subscribes to
 * the history, and follow() runs on each notice. It compares the list with history_.steps()
 * through data stored on each row, so only rows whose state differs are rewritten. lineOf builds a
 * row's text and is reused by the plain-text save. SaveButtonClick asks for a file and a format,
 * then saveTo builds the whole text and commits it through QSaveFile, throwing a store::Error if
 * that fails.
 */
#include "forms/EncounterLog.h"

#include "ui_EncounterLog.h"

#include "forms/HistoryStatus.h"

#include "store/Error.h"
#include "store/History.h"
#include "ui/ErrorHandler.h"
#include "ui/ModalDialogs.h"
#include "ui/WindowFont.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSaveFile>

namespace forms {

namespace {

// Item roles holding each row's step id and the undone and forgotten flags it was last drawn with;
// follow() reads them back to find the rows it can leave alone.
constexpr int StepId = Qt::UserRole;
constexpr int StepUndone = Qt::UserRole + 1;
constexpr int StepForgotten = Qt::UserRole + 2;

QDateTime timeStamp(const store::Step& step)
{
    // step.time is read as seconds since the epoch and shown in local time.
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(step.time));
}

QString timeOf(const store::Step& step)
{
    return timeStamp(step).toString("HH:mm");
}

QString dateOf(const store::Step& step)
{
    return timeStamp(step).date().toString(Qt::ISODate);
}

// A CSV field: quoted, with its quotation marks doubled.
QString csvField(const QString& text)
{
    // Commas and line breaks stay inside the quotes; e.g. He said "go" becomes "He said ""go""".
    return '"' + QString(text).replace('"', QStringLiteral("\"\"")) + '"';
}

} // namespace

EncounterLog::EncounterLog(store::History& history, QWidget* owner)
    : QWidget(owner, Qt::Window), history_(history), ui_(std::make_unique<Ui::EncounterLog>())
{
    setFont(ui::windowFont());
    ui_->setupUi(this);
    connect(ui_->SaveButton, &QPushButton::clicked, this,
            ui::guarded([this](bool) { SaveButtonClick(); }));
    connect(ui_->CloseButton, &QPushButton::clicked, this,
            ui::guarded([this](bool) { CloseButtonClick(); }));
    subscription_ = history_.subscribe([this] { follow(); });
    // Fills the list at once; later calls come from the history's notices.
    follow();
}

EncounterLog::~EncounterLog() = default;

QListWidget* EncounterLog::LogList() const
{
    return ui_->LogList;
}

QPushButton* EncounterLog::SaveButton() const
{
    return ui_->SaveButton;
}

QLabel* EncounterLog::StatusLabel() const
{
    return ui_->StatusLabel;
}

QString EncounterLog::lineOf(const store::Step& step)
{
    // A name may hold a line break; the step stays on one line, the break shown as a mark.
    static const QRegularExpression lineBreak(
        QStringLiteral("\\r\\n|[\\r\\n\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    // Only one mark shows: undone wins, then tooLarge, unkept and forgotten in that order.
    QString mark;
    if (step.undone)
        mark = QStringLiteral("  (undone)");
    else if (step.tooLarge)
        mark = QStringLiteral("  (larger than the history keeps: cannot be undone)");
    else if (step.unkept)
        mark = QStringLiteral("  (changed a table the history cannot keep: cannot be undone)");
    else if (step.forgotten)
        mark = QStringLiteral("  (can no longer be undone)");
    // E.g. a step at 14:02 whose text holds "Aria\nthe Bold" reads "14:02  …Aria↵the Bold…".
    return timeOf(step) + QStringLiteral("  ") +
           QString::fromStdString(step.text).replace(lineBreak, QStringLiteral("↵")) + mark;
}

void EncounterLog::follow()
{
    QListWidget* list = ui_->LogList;
    const auto& steps = history_.steps();
    // The lines already shown stay; only what changed is written again. Lines the history
    // let go of at its front make the list start over.
    const bool sameStart =
        list->count() == 0 ||
        (!steps.empty() && list->item(0)->data(StepId).toULongLong() == steps.front().id &&
         static_cast<std::size_t>(list->count()) <= steps.size());
    // The rows are kept only when the list is empty, or when row 0 holds the history's first step
    // and there are no more rows than steps. E.g. once the history drops its oldest step, row 0's
    // id no longer matches steps.front().id and every row is made again.
    if (!sameStart) list->clear();
    // Read after any clear, so an emptied list counts as being at the end and follows the newest
    // step.
    const bool atEnd = list->count() == 0 || list->currentRow() == list->count() - 1;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const store::Step& step = steps[i];
        QListWidgetItem* item =
            static_cast<int>(i) < list->count() ? list->item(static_cast<int>(i)) : nullptr;
        // Rows are matched to steps by position; a row whose stored flags match its step keeps its
        // text and look.
        if (item && item->data(StepUndone).toBool() == step.undone &&
            item->data(StepForgotten).toBool() == step.forgotten)
            continue;
        if (!item) {
            item = new QListWidgetItem(list);
            // The id is set only when the row is made; it is what the sameStart test reads from
            // row 0.
            item->setData(StepId, QVariant::fromValue<qulonglong>(step.id));
        }
        item->setText(lineOf(step));
        item->setData(StepUndone, step.undone);
        item->setData(StepForgotten, step.forgotten);
        // A step that can no longer be undone shows so at a glance, however long its line.
        QFont font = list->font();
        font.setStrikeOut(step.undone);
        font.setItalic(step.forgotten && !step.undone);
        item->setFont(font);
        // The tooltip carries the whole line for rows wider than the list.
        item->setToolTip(item->text());
        item->setForeground(step.undone ? list->palette().brush(QPalette::Disabled, QPalette::Text)
                                        : list->palette().brush(QPalette::Text));
    }
    // The newest step stays in view while the master has not moved back through the log.
    if (atEnd && list->count() > 0) {
        list->setCurrentRow(list->count() - 1);
        list->scrollToBottom();
    }
    // Refreshed on every notice, even when no row changed.
    ui_->StatusLabel->setText(QString::fromStdString(historyStatus(history_)));
}

void EncounterLog::saveTo(const QString& fileName, bool csv) const
{
    // The lines carry the time of day; the plain text says the date first, and again where
    // the evening passes midnight.
    const auto& steps = history_.steps();
    QString text;
    // CSV starts with its header row and uses CRLF line ends; plain text for an empty history
    // still carries today's date.
    if (csv)
        text = QStringLiteral("Date,Time,Step,Changes,Undone\r\n");
    else if (steps.empty())
        text = QDate::currentDate().toString(Qt::ISODate) + '\n';
    QString date;
    for (const store::Step& step : steps) {
        if (!csv) {
            // A date line goes before the first step and before any step whose date differs from
            // the last one written. E.g. steps at 23:58 and 00:03 get the next day's date between
            // them.
            if (dateOf(step) != date) text += (date = dateOf(step)) + '\n';
            text += lineOf(step) + '\n';
            continue;
        }
        const QString name = QString::fromStdString(step.name);
        QString changes = QString::fromStdString(step.text);
        // Changes drops a leading "name: " so the name is not repeated; e.g. name "Damage 7 on
        // Aria" with text "Damage 7 on Aria: HP 20 → 13" gives "HP 20 → 13". Text without that
        // prefix is written whole.
        if (changes.startsWith(name + QStringLiteral(": "))) changes.remove(0, name.size() + 2);
        text += csvField(dateOf(step)) + ',' + csvField(timeOf(step)) + ',' + csvField(name) + ',' +
                csvField(changes) + ',' +
                (step.undone ? QStringLiteral("yes") : QStringLiteral("no")) +
                QStringLiteral("\r\n");
    }
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an earlier file as it was; the message names the file and Qt's reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw store::Error(
            store::formatMessage("Could not save the log to '%s': %s",
                                 {fileName.toStdString(), file.errorString().toStdString()}));
}

void EncounterLog::SaveButtonClick()
{
    const QString textFilter = QStringLiteral("Text files (*.txt)");
    const QString csvFilter = QStringLiteral("CSV files (*.csv)");
    QFileDialog dialog(this, QStringLiteral("Save Encounter Log"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({textFilter, csvFilter});
    dialog.selectFile(QStringLiteral("Encounter Log.txt"));
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // The default suffix follows the filter picked, so a name typed without an extension under the
    // CSV filter gets ".csv".
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(filter == csvFilter ? QStringLiteral("csv")
                                                    : QStringLiteral("txt"));
    });
    if (ui::showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString fileName = dialog.selectedFiles().constFirst();
    // CSV is chosen by the filter or by a ".csv" ending in any case, so "log.CSV" saved under the
    // text filter is still written as CSV.
    saveTo(fileName, dialog.selectedNameFilter() == csvFilter ||
                         fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive));
}

void EncounterLog::CloseButtonClick()
{
    close();
}

void EncounterLog::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the window; every other key goes on to QWidget's handling.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace forms
