/*
 * Builds the four-button record navigator, its keyboard handling and what assistive technology
 * reads of it. The constructor makes four NavigatorButton children that never take the focus
 * themselves. A click chooses its button, posts the source's pending change and moves the dataset.
 * choose() is the one place that sets chosen_, redraws the focus frame and sends accessibility
 * events, and focus changes and the arrow keys all pass through it. refresh() enables the buttons
 * from the dataset's position and runs again on every dataChanged of the source.
 */
#include "ui/DBNavigator.h"

#include "store/Dataset.h"
#include "ui/DataSource.h"
#include "ui/ErrorHandler.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolButton>

#include <algorithm>

namespace ui {

// A navigator button that shows the focus frame while the navigator has the focus and has
// chosen it.
class NavigatorButton : public QToolButton {
    Q_OBJECT

public:
    using QToolButton::QToolButton;
    // Set only by choose(): true for the chosen button while the navigator has the focus.
    bool framed = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event);
        if (!framed) return;
        QPainter painter(this);
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        // The frame sits three pixels inside each edge, within the button's own face.
        frame.rect = rect().adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
};

namespace {

const DBNavigator* navigatorOf(const QWidget* button)
{
    // The constructor creates every button with the navigator as parent; a button under any other
    // parent gives null here.
    return qobject_cast<const DBNavigator*>(button->parentWidget());
}

// The navigator as assistive technology sees it: a tool bar named by its caption, whose
// description says which button is chosen.
class NavigatorAccessible : public QAccessibleWidget {
public:
    explicit NavigatorAccessible(DBNavigator* navigator)
        : QAccessibleWidget(navigator, QAccessible::ToolBar)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Description) return QAccessibleWidget::text(t);
        const auto* navigator = static_cast<const DBNavigator*>(widget());
        // With chosen_ at 2 the description reads "Next chosen".
        return navigator->button(navigator->chosenButton())->accessibleName() +
               QStringLiteral(" chosen");
    }
    QAccessibleInterface* focusChild() const override
    {
        const auto* navigator = static_cast<const DBNavigator*>(widget());
        // The buttons have NoFocus, so the focused child is reported from the navigator instead:
        // the chosen button, and only while the navigator holds the focus.
        if (!navigator->hasFocus()) return nullptr;
        return QAccessible::queryAccessibleInterface(navigator->button(navigator->chosenButton()));
    }
};

// A button of the navigator: pressed like any button, selected while it is the chosen one, and
// focused while the navigator has the focus and has chosen it.
class NavigatorButtonAccessible : public QAccessibleWidget {
public:
    explicit NavigatorButtonAccessible(QToolButton* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const DBNavigator* navigator = navigatorOf(widget());
        // The && stops at a null navigator, so the navigator is used below only when chosen is
        // true.
        const bool chosen = navigator && navigator->button(navigator->chosenButton()) == widget();
        state.selectable = true;
        state.selected = chosen;
        state.focusable = true;
        state.focused = chosen && navigator->hasFocus();
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        auto* button = static_cast<QToolButton*>(widget());
        // A disabled button ignores a press from assistive technology, as it does a mouse click.
        if (button->isEnabled()) button->click();
    }
};

QAccessibleInterface* navigatorFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType()) return nullptr;
    // The names are the meta-object class names, namespace included, which Q_OBJECT gives both
    // classes.
    if (className == QLatin1String("ui::DBNavigator"))
        return new NavigatorAccessible(static_cast<DBNavigator*>(object));
    if (className == QLatin1String("ui::NavigatorButton"))
        return new NavigatorButtonAccessible(static_cast<QToolButton*>(object));
    return nullptr;
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    const struct {
        const char* name;
        const char* glyph;
        void (store::Dataset::*move)();
    } kinds[] = {
        // Triangles the embedded window font holds.
        {"First", "|\u25C4", &store::Dataset::first},
        {"Prior", "\u25C4", &store::Dataset::prior},
        {"Next", "\u25BA", &store::Dataset::next},
        {"Last", "\u25BA|", &store::Dataset::last},
    };
    // The static initialiser installs the factory once per process, when the first navigator is
    // built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(navigatorFactory);
        return true;
    }();
    (void)factoryInstalled;
    for (int i = 0; i < 4; ++i) {
        auto* b = new NavigatorButton(this);
        b->setObjectName(kinds[i].name);
        b->setText(QString::fromUtf8(kinds[i].glyph));
        b->setAccessibleName(kinds[i].name);
        // The keyboard reaches the buttons only through the navigator, which is a single tab stop
        // (TabFocus below).
        b->setFocusPolicy(Qt::NoFocus);
        // The button pressed last, by any means, is the one the keys go on from.
        connect(b, &QToolButton::clicked, this, guarded([this, i, move = kinds[i].move](bool) {
                    // Choosing comes first, so a mouse click moves the keyboard's place to the
                    // pressed button even when there is no data source.
                    choose(i);
                    if (source_ && source_->dataset()) {
                        // The pending change is posted first, and only then does the dataset move.
                        source_->updateRecord();
                        (source_->dataset()->*move)();
                    }
                }));
        buttons_[i] = b;
    }
    setFocusPolicy(Qt::TabFocus);
    // With no source yet, all four buttons start disabled.
    refresh();
}

void DBNavigator::choose(int index)
{
    const int was = chosen_;
    // Clamping stops at the ends with no wrap: Left from First gives -1, which is clamped back to
    // 0.
    chosen_ = std::clamp(index, 0, 3);
    for (int i = 0; i < 4; ++i) {
        auto* b = static_cast<NavigatorButton*>(buttons_[i]);
        b->framed = hasFocus() && i == chosen_;
        b->update();
    }
    // Building the accessibility events is skipped when nothing is listening.
    if (!QAccessible::isActive()) return;
    if (was != chosen_) {
        QAccessibleEvent described(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
        QAccessible::State selected;
        selected.selected = true;
        // Both the button that lost the choice and the one that gained it are told that "selected"
        // changed, and each reads its new value from its state().
        for (QWidget* button : {buttons_[was], buttons_[chosen_]}) {
            QAccessibleStateChangeEvent changed(button, selected);
            QAccessible::updateAccessibility(&changed);
        }
    }
    // With the focus in the navigator, the chosen button is the focused one.
    if (hasFocus()) {
        QAccessibleEvent focused(buttons_[chosen_], QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void DBNavigator::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Choosing the same index again redraws the frames for the new focus state and, on focus in,
    // reports the chosen button as focused.
    choose(chosen_);
}

void DBNavigator::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    choose(chosen_);
}

void DBNavigator::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        choose(chosen_ - 1);
        return;
    case Qt::Key_Right:
        choose(chosen_ + 1);
        return;
    case Qt::Key_Home:
        choose(0);
        return;
    case Qt::Key_End:
        choose(3);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A disabled chosen button lets the key go on to the parent widget rather than swallowing
        // it.
        if (buttons_[chosen_]->isEnabled())
            buttons_[chosen_]->click();
        else
            QWidget::keyPressEvent(event);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DBNavigator::setDataSource(DataSource* source)
{
    // Every connection from the old source to this navigator is dropped, so its dataChanged no
    // longer refreshes this one.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_) connect(source_, &DataSource::dataChanged, this, &DBNavigator::refresh);
    refresh();
}

void DBNavigator::refresh()
{
    store::Dataset* d = source_ ? source_->dataset() : nullptr;
    // A null, closed or empty dataset makes both atFirst and atLast true, so all four buttons are
    // disabled.
    const bool records = d && d->active() && !d->isEmpty();
    const bool atFirst = !records || d->recNo() <= 0;
    // With 5 records, recNo 4 makes atLast true and disables Next and Last, while recNo 0 disables
    // First and Prior. With one record, all four are disabled.
    const bool atLast = !records || d->recNo() >= d->recordCount() - 1;
    buttons_[0]->setEnabled(!atFirst);
    buttons_[1]->setEnabled(!atFirst);
    buttons_[2]->setEnabled(!atLast);
    buttons_[3]->setEnabled(!atLast);
}

void DBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // For a width of 101, w is 25 and the last button takes 101 - 75 = 26, so the four fill the
    // width with no gap.
    const int w = width() / 4;
    for (int i = 0; i < 4; ++i)
        buttons_[i]->setGeometry(i * w, 0, i == 3 ? width() - 3 * w : w, height());
}

} // namespace ui

#include "DBNavigator.moc"
