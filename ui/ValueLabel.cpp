#include "ui/ValueLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ui {

namespace {

// The label as static text whose name carries its value, with the value as read-only text, so
// that a screen reader reads the value whether it asks for the name or for the text.
class ValueLabelAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ValueLabelAccessible(ValueLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return value();
        if (t == QAccessible::Name) return label()->spokenName();
        return QAccessibleWidget::text(t);
    }

    // The text: the value, which nobody selects or edits.
    QString text(int startOffset, int endOffset) const override
    {
        return value().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(value().size()); }
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    const ValueLabel* label() const { return static_cast<const ValueLabel*>(widget()); }
    QString value() const { return label()->text(); }
};

QAccessibleInterface* valueLabelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ui::ValueLabel") && object && object->isWidgetType())
        return new ValueLabelAccessible(static_cast<ValueLabel*>(object));
    return nullptr;
}

} // namespace

ValueLabel::ValueLabel(QWidget* parent) : QLabel(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(valueLabelFactory);
        return true;
    }();
    (void)factoryInstalled;
    setTextFormat(Qt::PlainText);
}

QString ValueLabel::spokenName() const
{
    if (accessibleName().isEmpty()) return text();
    if (text().isEmpty()) return accessibleName();
    return accessibleName() + QStringLiteral(": ") + text();
}

void ValueLabel::setValueText(const QString& text)
{
    if (text == this->text()) return;
    const QString was = this->text();
    setText(text);
    if (!QAccessible::isActive()) return;
    // The new value as a change of the text and of the name, so that it is heard whichever of
    // the two a screen reader follows.
    QAccessibleTextUpdateEvent changed(this, 0, was, text);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

} // namespace ui
