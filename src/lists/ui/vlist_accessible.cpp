/*
 * Answers assistive tools about a list widget through Qt's accessibility framework, and tells them
 * when the list changes. The registered factory builds a CListAccessible for the widget; that
 * object makes a CRowAccessible for a row index on request and keeps its id for later requests.
 * Both read text, state and geometry from the widget and its row model at call time, so they store
 * just the widget pointer, indexes and ids. News goes the other way: the widget calls the
 * notification functions, which name a row as the list object plus a child index.
 */
#include "lists/ui/vlist_accessible.h"

#include "base/ui/qt_text.h"
#include "lists/drug_tree.h"
#include "lists/ui/vlist_wnd.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace qla::vlist_accessible {

namespace {

// One row with children, or one below the top level, is enough to make the list a tree. Without a
// model or rows the answer is false, so an empty list counts as flat. A flat list is scanned to
// its end on each call.
bool HasHeadings(const CVListWnd* list) {
    const CDrugTree* tree = list->RowModel();
    if (!tree) {
        return false;
    }
    for (int row = 0, count = tree->GetRowCount(); row < count; ++row) {
        if (tree->RowHasChildren(row) || tree->GetRowLevel(row) > 0) {
            return true;
        }
    }
    return false;
}

// One row of the list, by its index: rows move when a heading opens, and the item always tells
// what is at its index now.
class CRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CRowAccessible(CVListWnd* list, int row) : m_list(list), m_row(row) {}

    // The null test must come first, as Count() dereferences m_list. An item kept for row 12 turns
    // invalid when closing a heading leaves 10 rows, and valid again once there are at least 13.
    bool isValid() const override { return m_list && m_row < Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) {
            return {};
        }
        if (t == QAccessible::Name) {
            std::string text;
            m_list->RowModel()->GetRowText(m_row, text);
            return TextToQString(text);
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        // TextRect answers in viewport coordinates, but accessibility rectangles are in screen
        // coordinates.
        QRect r = m_list->TextRect(m_row);
        QWidget* viewport = m_list->viewport();
        return QRect(viewport->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override {
        return m_list && HasHeadings(m_list) ? QAccessible::TreeItem : QAccessible::ListItem;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const CDrugTree* tree = m_list->RowModel();
        s.selectable = true;
        s.focusable = true;
        const bool selected = m_row == m_list->GetSelection();
        s.selected = selected;
        s.focused = selected && m_list->hasFocus();
        if (tree->RowHasChildren(m_row)) {
            s.expandable = true;
            s.expanded = tree->IsRowOpen(m_row);
            s.collapsed = !s.expanded;
        }
        const int top = m_list->TopRow();
        // The extra 1 counts a partly shown bottom row as on screen: with top row 5 and 10 full
        // rows in view, rows 5 to 15 are not marked offscreen.
        if (m_row < top || m_row >= top + m_list->RowsInView() + 1) {
            s.offscreen = true;
        }
        return s;
    }

    // Qt reaches the actions through this cast. The static_cast is needed because the action base
    // lies at a different address from the first base, and a void pointer can't be adjusted
    // afterwards.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Actions: select the row, and open or close a heading.
    QStringList actionNames() const override {
        QStringList names{setFocusAction()};
        if (isValid() && m_list->RowModel()->RowHasChildren(m_row)) {
            names << toggleAction();
        }
        return names;
    }
    void doAction(const QString& name) override {
        if (!isValid()) {
            return;
        }
        if (name == setFocusAction()) {
            // Focus comes first, because SelectionMoved announces a focused row only when the list
            // already has the focus.
            m_list->setFocus();
            m_list->SetSelection(m_row);
        } else if (name == toggleAction()) {
            m_list->ToggleRow(m_row, !m_list->RowModel()->IsRowOpen(m_row));
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int Count() const { return m_list->RowModel() ? m_list->RowModel()->GetRowCount() : 0; }

    QPointer<CVListWnd> m_list;
    int m_row;
};

// The list itself: its children are its rows, made when first asked for and kept (by index)
// until the list goes.
class CListAccessible : public QAccessibleWidget {
public:
    explicit CListAccessible(CVListWnd* list)
        : QAccessibleWidget(list, QAccessible::List), m_list(list) {}
    // The row items belong to Qt's registry, so they are deleted there by id and not with delete.
    ~CListAccessible() override {
        for (QAccessible::Id id : std::as_const(m_rows)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    QAccessible::Role role() const override {
        return HasHeadings(m_list) ? QAccessible::Tree : QAccessible::List;
    }
    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            text = QCoreApplication::translate("CVListWnd", "Drug list");
        }
        return text;
    }
    int childCount() const override {
        return m_list->RowModel() ? m_list->RowModel()->GetRowCount() : 0;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        auto found = m_rows.constFind(index);
        if (found != m_rows.constEnd()) {
            return QAccessible::accessibleInterface(*found);
        }
        auto* row = new CRowAccessible(m_list, index);
        // Registering hands the item over to Qt and yields the id to keep. The hash is mutable
        // because the const child() fills it.
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    // Searches just the rows made so far, since a row that was never asked for has no interface to
    // compare. An item whose index is now past the end gives -1, in step with child().
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child) {
                return it.key() < childCount() ? it.key() : -1;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QPoint local = m_list->viewport()->mapFromGlobal(QPoint(x, y));
        if (!m_list->viewport()->rect().contains(local)) {
            return nullptr;
        }
        int row = m_list->RowAt(local.y());
        return row >= 0 ? child(row) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        int row = m_list->GetSelection();
        return m_list->hasFocus() && row >= 0 ? child(row) : nullptr;
    }

private:
    CVListWnd* m_list;
    mutable QHash<int, QAccessible::Id> m_rows;
};

// Qt passes the class name with its namespace. The name and widget checks come before the
// static_cast, and a null result leaves the object to other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("qla::CVListWnd") && object && object->isWidgetType()) {
        return new CListAccessible(static_cast<CVListWnd*>(object));
    }
    return nullptr;
}

} // namespace

void Install() {
    // The static initializer runs once, however many list windows call this, so the factory isn't
    // registered again.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

void SelectionMoved(CVListWnd* list, int row) {
    if (!QAccessible::isActive() || row < 0) {
        return;
    }
    // The Focus event is sent only if the list has the keyboard focus; the Selection event is sent
    // either way.
    if (list->hasFocus()) {
        QAccessibleEvent focus(list, QAccessible::Focus);
        focus.setChild(row);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessibleEvent selection(list, QAccessible::Selection);
    selection.setChild(row);
    QAccessible::updateAccessibility(&selection);
}

void HeadingToggled(CVListWnd* list, int row) {
    if (!QAccessible::isActive()) {
        return;
    }
    // In a state change event the flags mark which states changed, not their new values, so both
    // are set for opening and for closing. The tool then reads the new values from the row's
    // state().
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent state(list, changed);
    state.setChild(row);
    QAccessible::updateAccessibility(&state);
    QAccessibleEvent reorder(list, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

void RowsReset(CVListWnd* list) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent reorder(list, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
}

} // namespace qla::vlist_accessible
