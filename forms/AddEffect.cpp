/*
 * The dialog for putting an effect on a character. It fills the target and source lists from the
 * characters (the source list with "none" first), both condition lists with "none" first, and the
 * five durations, whose words name the character whose turn times them. A change of target or
 * source renames the durations, and a change of duration enables the save fields only for save
 * ends. ask shows the dialog modally and, when it is accepted, builds the effect from the
 * controls; check refuses an effect with no target and leaves the rest to actions::checkEffect.
 */
#include "forms/AddEffect.h"

#include "ui_AddEffect.h"

#include "actions/Wording.h"
#include "store/Error.h"
#include "ui/ModalDialogs.h"

namespace forms {

namespace {

using actions::Duration;

// The durations in the order of their list.
constexpr Duration durations[] = {Duration::StartOfNextTurn, Duration::EndOfNextTurn,
                                  Duration::SaveEnds, Duration::EndOfEncounter,
                                  Duration::UntilRemoved};

// Only the two turn durations use the timer, in its possessive form; the empty string after the
// switch covers a value outside the five.
QString durationWords(Duration duration, const QString& timer)
{
    const QString whose = QString::fromStdString(actions::wording::possessive(timer.toStdString()));
    switch (duration) {
    case Duration::StartOfNextTurn:
        return QStringLiteral("until the start of %1 next turn").arg(whose);
    case Duration::EndOfNextTurn:
        return QStringLiteral("until the end of %1 next turn").arg(whose);
    case Duration::SaveEnds:
        return QStringLiteral("save ends");
    case Duration::EndOfEncounter:
        return QStringLiteral("until the end of the encounter");
    case Duration::UntilRemoved:
        return QStringLiteral("until removed");
    }
    return {};
}

// "none", then the fifteen conditions, each with its place in their order as its data.
void fillConditions(QComboBox& box)
{
    // The -1 of "none" is what conditionOf reads as no condition, so each other item's data must
    // be the condition's own place in actions::Condition.
    box.addItem(QStringLiteral("none"), -1);
    for (std::size_t i = 0; i < actions::conditionCount; ++i)
        box.addItem(QString::fromUtf8(actions::conditionName(static_cast<actions::Condition>(i))),
                    static_cast<int>(i));
}

std::optional<actions::Condition> conditionOf(const QComboBox& box)
{
    // Any negative data, that is "none", gives no condition.
    const int place = box.currentData().toInt();
    if (place < 0) return std::nullopt;
    return static_cast<actions::Condition>(place);
}

void fillCharacters(QComboBox& box, const actions::Characters& characters)
{
    // Each item carries the character's id as its data, so choose and characterOf find and read
    // characters by id, never by place in the list.
    for (const actions::Character& c : characters.all())
        box.addItem(QString::fromStdString(characters.nameOf(c.id)), QVariant::fromValue(c.id));
}

void choose(QComboBox& box, std::int64_t id)
{
    // An id not in the list changes nothing: the item already current, the first one after
    // filling, stays chosen.
    if (const int place = box.findData(QVariant::fromValue(id)); place >= 0)
        box.setCurrentIndex(place);
}

std::optional<std::int64_t> characterOf(const QComboBox& box)
{
    // Source's "none" item was added with no data, and its invalid data is how no source is told
    // apart from a character.
    if (!box.currentData().isValid()) return std::nullopt;
    return box.currentData().toLongLong();
}

} // namespace

std::optional<actions::Effect> AddEffect::ask(QWidget* owner, const actions::Characters& characters,
                                              std::int64_t target,
                                              std::optional<std::int64_t> source)
{
    AddEffect dialog(owner, characters, target, source);
    // The effect is read while the dialog still exists; a rejected dialog gives nothing.
    if (ui::showModal(dialog) != QDialog::Accepted) return std::nullopt;
    return dialog.effect();
}

AddEffect::AddEffect(QWidget* owner, const actions::Characters& characters, std::int64_t target,
                     std::optional<std::int64_t> source)
    : EntryDialog(owner), characters_(characters), ui_(std::make_unique<Ui::AddEffect>())
{
    ui_->setupUi(this);
    fillCharacters(*ui_->TargetBox, characters);
    choose(*ui_->TargetBox, target);
    // Added before the characters, so a source of none is what shows when no source is given.
    ui_->SourceBox->addItem(QStringLiteral("none"));
    fillCharacters(*ui_->SourceBox, characters);
    if (source) choose(*ui_->SourceBox, *source);
    fillConditions(*ui_->ConditionBox);
    fillConditions(*ui_->FollowUpConditionBox);
    // The names are empty at first; nameDurations below puts in the timer's name once target and
    // source are chosen.
    for (const Duration d : durations)
        ui_->DurationBox->addItem(durationWords(d, {}), static_cast<int>(d));
    // End of next turn is found by its data, so the default does not depend on the order of the
    // list.
    ui_->DurationBox->setCurrentIndex(
        ui_->DurationBox->findData(static_cast<int>(Duration::EndOfNextTurn)));
    nameDurations();
    enableSaveFields();
    // The longest words a duration takes stay whole as the names change.
    ui_->DurationBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui_->TextEdit->setPlaceholderText(QStringLiteral("-2 to attack rolls"));

    connect(ui_->TargetBox, &QComboBox::currentIndexChanged, this, [this] { nameDurations(); });
    connect(ui_->SourceBox, &QComboBox::currentIndexChanged, this, [this] { nameDurations(); });
    connect(ui_->DurationBox, &QComboBox::currentIndexChanged, this,
            [this] { enableSaveFields(); });
    connect(ui_->AddButton, &QPushButton::clicked, this, &AddEffect::accept);
    connect(ui_->CancelButton, &QPushButton::clicked, this, &AddEffect::reject);
    setUpControls(ui_->AddButton);
    ui_->TargetBox->setFocus();
}

AddEffect::~AddEffect() = default;

void AddEffect::nameDurations()
{
    // The source times the duration when there is one, otherwise the target; with neither chosen
    // the words get an empty name.
    const std::optional<std::int64_t> timer =
        characterOf(*ui_->SourceBox) ? characterOf(*ui_->SourceBox) : characterOf(*ui_->TargetBox);
    const QString name = timer ? QString::fromStdString(characters_.nameOf(*timer)) : QString();
    // Only the text changes: each item keeps its Duration as data, which enableSaveFields and
    // effect read.
    for (int i = 0; i < ui_->DurationBox->count(); ++i)
        ui_->DurationBox->setItemText(
            i, durationWords(static_cast<Duration>(ui_->DurationBox->itemData(i).toInt()), name));
}

void AddEffect::enableSaveFields()
{
    const bool saveEnds =
        ui_->DurationBox->currentData().toInt() == static_cast<int>(Duration::SaveEnds);
    // The save bonus and follow-up have meaning only for save ends, so they are disabled for every
    // other duration.
    const std::initializer_list<QWidget*> saveFields = {ui_->SaveBonusSpin, ui_->SaveBonusLabel,
                                                        ui_->FollowUpConditionBox,
                                                        ui_->FollowUpTextEdit, ui_->FollowUpLabel};
    for (QWidget* w : saveFields)
        w->setEnabled(saveEnds);
}

actions::Effect AddEffect::effect() const
{
    actions::Effect effect;
    // No target gives 0, which check refuses before this effect is checked by the rules.
    effect.target = characterOf(*ui_->TargetBox).value_or(0);
    effect.condition = conditionOf(*ui_->ConditionBox);
    effect.text = ui_->TextEdit->text().trimmed().toStdString();
    effect.source = characterOf(*ui_->SourceBox);
    effect.duration = static_cast<Duration>(ui_->DurationBox->currentData().toInt());
    const QString type = ui_->OngoingTypeEdit->text().trimmed();
    // A type typed without an amount is ongoing damage of no amount, which the rules refuse.
    if (ui_->OngoingSpin->value() > 0 || !type.isEmpty())
        effect.ongoing = actions::OngoingDamage{ui_->OngoingSpin->value(), type.toStdString()};
    effect.regeneration = ui_->RegenerationSpin->value();
    // The save bonus and follow-up are read only for save ends; for any other duration they are
    // left as Effect sets them, whatever the disabled controls hold.
    if (effect.duration == Duration::SaveEnds) {
        effect.saveBonus = ui_->SaveBonusSpin->value();
        actions::FollowUp followUp{conditionOf(*ui_->FollowUpConditionBox),
                                   ui_->FollowUpTextEdit->text().trimmed().toStdString()};
        // A follow-up with neither a condition nor text is left out, not kept empty.
        if (followUp.condition || !followUp.text.empty())
            effect.afterFailedSave = std::move(followUp);
    }
    return effect;
}

void AddEffect::check()
{
    // The target is checked here, since effect() would give 0 and not tell that no target was
    // chosen.
    if (!characterOf(*ui_->TargetBox)) throw store::Error("Choose the character the effect is on");
    actions::checkEffect(effect());
}

} // namespace forms
