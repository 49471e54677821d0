// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_app/RecordAccessibility.h"

#include "framework/FieldAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <map>

namespace {

QAccessible::UpdateHandler g_next = nullptr;
QPointer<QWidget> g_takingFocus; // a widget between its focus-in and the next turn of the loop

// Notes which widget is taking the focus: Qt tells of the caret and the selection that focus
// sets (a line edit selects all) before it tells of the focus.
class FocusWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            g_takingFocus = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [] { g_takingFocus = nullptr; });
        }
        return false;
    }
};

// A caret or selection told of a field that is not (or not yet) the one with the focus: a
// reader then reads the selection ("2-1 2-1 1-1 2-" of "2-1 2-1 1-1 2-1") or "Text
// unselected" instead of the field; the focus event that follows presents it whole.
bool AsideFromTheFocus(QAccessibleEvent* event, const QWidget* widget) {
    if (event->type() != QAccessible::TextCaretMoved &&
        event->type() != QAccessible::TextSelectionChanged)
        return false;
    const QWidget* focus = QApplication::focusWidget();
    const bool focused = widget == focus || (focus && widget->parentWidget() == focus);
    return !focused ||
           (g_takingFocus && (widget == g_takingFocus || widget->parentWidget() == g_takingFocus));
}

void Filter(QAccessibleEvent* event) {
    // The window's own events (its activation) still go: the reader follows the active one.
    if (const auto* widget = qobject_cast<const QWidget*>(event->object());
        widget && !widget->isWindow() &&
        (!widget->window()->isActiveWindow() || AsideFromTheFocus(event, widget)))
        return;
    g_next(event); // the framework's filter, installed first, which hands it to the platform
}

// One page tab of a tab bar.
class PageTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTab(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar ? m_bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_bar);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return QString(m_bar->tabText(m_index)).remove(u'&');
        if (t == QAccessible::Description)
            return m_bar->tabToolTip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = m_bar->tabRect(m_index);
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.focusable = true;
        s.selectable = true;
        s.selected = m_index == m_bar->currentIndex();
        s.focused = s.selected && m_bar->hasFocus();
        s.disabled = !m_bar->isTabEnabled(m_index);
        s.invisible = !m_bar->isVisible();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (isValid() && action == pressAction())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// A tab bar whose children are its page tabs only: Qt's also counts its two scroll buttons,
// and a reader says "3 of 7" for the third of five pages.
class PageTabList : public QAccessibleWidget {
public:
    explicit PageTabList(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~PageTabList() override {
        for (const auto& [index, id] : m_tabs)
            QAccessible::deleteAccessibleInterface(id);
    }
    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= Bar()->count())
            return nullptr;
        if (const auto found = m_tabs.find(index); found != m_tabs.end())
            return QAccessible::accessibleInterface(found->second);
        auto* tab = new PageTab(Bar(), index);
        m_tabs[index] = QAccessible::registerAccessibleInterface(tab);
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [index, id] : m_tabs)
            if (QAccessible::accessibleInterface(id) == child)
                return index;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = Bar()->tabAt(Bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }
    // Named for the page shown, as Qt's own is, when a reader presents the list itself.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Bar()->accessibleName().isEmpty() && Bar()->count() > 0)
            return QString(Bar()->tabText(Bar()->currentIndex())).remove(u'&');
        return QAccessibleWidget::text(t);
    }
    QAccessibleInterface* focusChild() const override {
        return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }
    mutable std::map<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface* Factory(const QString& key, QObject* object) {
    if (key == QLatin1String("QTabBar"))
        if (auto* bar = qobject_cast<QTabBar*>(object))
            return new PageTabList(bar);
    if (key != QLatin1String("QStackedWidget"))
        return nullptr;
    auto* stack = qobject_cast<QStackedWidget*>(object);
    return stack ? new QAccessibleWidget(stack, QAccessible::Pane) : nullptr;
}

} // namespace

namespace {
QString SpokenChoice(const QComboBox* combo) {
    const QVariant words = combo->currentData(Qt::AccessibleTextRole);
    return words.isValid() ? words.toString() : combo->currentText();
}
} // namespace

void DescribeChoice(QComboBox* combo) {
    combo->setAccessibleDescription(SpokenChoice(combo));
}

void SpeakChoices(QComboBox* combo, std::function<void(const QString&)> say) {
    DescribeChoice(combo);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo, say = std::move(say)] {
        DescribeChoice(combo);
        if (combo->hasFocus())
            say(SpokenChoice(combo));
    });
}

void InstallRecordAccessibility() {
    static const bool installed = [] {
        fw::InstallFieldAccessibility();
        QAccessible::installFactory(&Factory);
        g_next = QAccessible::installUpdateHandler(&Filter);
        qApp->installEventFilter(new FocusWatch(qApp));
        return true;
    }();
    (void)installed;
}
