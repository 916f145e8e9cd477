/*
 * Answers a screen reader's questions about a format widget in terms of one flat string. Map()
 * joins the control's laid-out lines into that string and records where each begins; Offset() and
 * Position() convert between offsets in it and the control's lines and columns, and the text
 * methods build on these three. The string is cached under a key that tells when to gather it
 * again, while caret and selection are read from the control at each call. Install() registers the
 * factory for the object, and CaretMoved() sends its events through the same interface, so events
 * and answers use the same offsets.
 */
#include "format/ui/format_accessible.h"

#include "base/ui/qt_text.h"
#include "format/format_drug_control.h"
#include "format/ui/format_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace qla::format_accessible {

namespace {

// U+FFFC, the object replacement character. It stands in for a byte that is not read as a letter,
// so that the byte still takes up one offset.
constexpr char16_t kObjectChar = 0xFFFC;

// The shown text as a screen reader reads it, and where each line begins in it: every column of
// a line is one character, so offsets and caret columns map one to one.
struct TextMap {
    QString text;
    std::vector<int> lineStart;
};

// Gives exactly one QChar for a byte, whatever the conversion returns: a longer result is cut to
// its first unit and an empty one becomes the object character. None or two would shift the later
// offsets of the line against its caret columns.
QChar CharOf(uint8_t c) {
    if (c == kGapByte) {
        return QLatin1Char(' ');
    }
    if (c == kNoteByte || c == kIconByte || c == 0x82) {
        return QChar(kObjectChar);
    }
    const char byte = static_cast<char>(c);
    QString s = TextToQString(std::string_view(&byte, 1));
    return s.isEmpty() ? QChar(kObjectChar) : s.at(0);
}

class CFormatTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit CFormatTextAccessible(CFormatWidget* widget)
        : QAccessibleWidget(widget, QAccessible::EditableText), m_widget(widget) {}

    // QAccessibleInterface::textInterface() ends up here. Without this branch CaretMoved() would
    // get null and send no events.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The role handed to the base class is EditableText, so this flag is what tells a reader
        // that the text cannot be changed.
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    // A name or description set on the widget wins; the fallbacks apply only when the base class
    // returns an empty one. Value is the whole laid-out text.
    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) {
            text = QCoreApplication::translate("CFormatWidget", "Text");
        } else if (t == QAccessible::Description && text.isEmpty()) {
            text = SectionDescription();
        } else if (t == QAccessible::Value) {
            text = Map().text;
        }
        return text;
    }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0) {
            return;
        }
        const TextMap& map = Map();
        const CFormatControl& control = m_widget->Control();
        int start = -1;
        int end = -1;
        // The first selected line fixes start, and each later one overwrites end, so the last one
        // decides it. selEnd is the last selected column, hence the + 1. With lines beginning at 0
        // and 6, columns 2 to 4 of the first and 0 to 1 of the second give start 2 and end 6 + 1 +
        // 1 = 8.
        for (int ln = 0; ln < control.LineCount(); ++ln) {
            const FormatLine* line = control.GetLine(ln);
            if (line->selStart < 0 || line->selEnd < 0) {
                continue;
            }
            if (start < 0) {
                start = map.lineStart[ln] + line->selStart;
            }
            end = map.lineStart[ln] + line->selEnd + 1;
        }
        if (start >= 0) {
            *startOffset = start;
            *endOffset = std::min<int>(end, map.text.size());
        }
    }
    int selectionCount() const override {
        int start = 0;
        int end = 0;
        selection(0, &start, &end);
        return end > start ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override {
        m_widget->Control().ClearSelection();
        m_widget->update();
    }
    void setSelection(int, int startOffset, int endOffset) override {
        if (endOffset <= startOffset) {
            return;
        }
        auto [l1, c1] = Position(startOffset);
        auto [l2, c2] = Position(endOffset - 1);
        CFormatControl& control = m_widget->Control();
        control.ClearSelection();
        control.MarkSelection(PackPos(l1, c1), PackPos(l2, c2));
        m_widget->update();
    }
    int cursorPosition() const override {
        const CFormatControl& control = m_widget->Control();
        return Offset(control.CaretLine(), control.CaretColumn());
    }
    void setCursorPosition(int position) override {
        auto [line, column] = Position(position);
        m_widget->Control().PlaceCaret(line, column);
    }
    QString text(int startOffset, int endOffset) const override {
        const QString& text = Map().text;
        // start is clamped first and is then the lower bound for end, so a reversed range gives an
        // empty string.
        startOffset = std::clamp<int>(startOffset, 0, text.size());
        endOffset = std::clamp<int>(endOffset, startOffset, text.size());
        return text.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return Map().text.size(); }
    QRect characterRect(int offset) const override {
        auto [line, column] = Position(offset);
        CFormatControl& control = m_widget->Control();
        if (!control.GetLine(line)) {
            return {};
        }
        auto [x, y] = control.CaretPoint(line, column);
        // The width is the distance to the next caret column. Where that column is not further
        // right, the rectangle is still one pixel wide.
        auto [nextX, nextY] = control.CaretPoint(line, column + 1);
        QRect r(x, control.LineTopY(line), std::max(1, nextX - x),
                std::max(1, control.LineHeight(line)));
        return QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        QPoint local = m_widget->mapFromGlobal(point);
        PackedPos pos = m_widget->Control().HitTest(local.x(), local.y());
        return pos == -1 ? -1 : Offset(PackedLine(pos), PackedColumn(pos));
    }
    void scrollToSubstring(int startIndex, int) override {
        CFormatControl& control = m_widget->Control();
        int line = Position(startIndex).first;
        // A line already on the page is left where it is, so reading along does not make the text
        // jump.
        if (line < control.TopLine() || line >= control.TopLine() + control.PageLines()) {
            control.ScrollTo(line);
        }
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    // The map is made again when the text or its layout has changed since the last question.
    const TextMap& Map() const {
        const CFormatControl& control = m_widget->Control();
        const Key key{&control, control.Text().data(), control.Text().size(), control.LineCount(),
                      control.LayoutWidth()};
        // The ! applies to empty() alone: the map must hold lines exactly when the control does,
        // besides the keys being equal. Callers get a reference to the cached map, whose contents
        // the next call may replace.
        if (key == m_key && !m_map.lineStart.empty() == (control.LineCount() > 0)) {
            return m_map;
        }
        m_key = key;
        m_map.text.clear();
        m_map.lineStart.clear();
        for (int ln = 0; ln < control.LineCount(); ++ln) {
            const FormatLine* line = control.GetLine(ln);
            if (ln > 0) {
                // The break goes before every line but the first and counts as one offset. Lines
                // "ab" and "cd" begin at 0 and 3, and offset 2 is the break.
                m_map.text.append(QLatin1Char('\n'));
            }
            m_map.lineStart.push_back(m_map.text.size());
            // The fill spaces of an indent are text too: the caret can stand in them.
            for (int k = 0; k < line->length; ++k) {
                m_map.text.append(k < line->indent ? QLatin1Char(' ') : CharOf(line->text[k]));
            }
        }
        return m_map;
    }
    int Offset(int line, int column) const {
        const TextMap& map = Map();
        const FormatLine* l = m_widget->Control().GetLine(line);
        if (!l || line >= static_cast<int>(map.lineStart.size())) {
            return 0;
        }
        // A column equal to the length is allowed: it is the caret behind the last character, at
        // the offset of the line break.
        return map.lineStart[line] + std::clamp(column, 0, std::max<int>(0, l->length));
    }
    std::pair<int, int> Position(int offset) const {
        const TextMap& map = Map();
        if (map.lineStart.empty()) {
            return {0, 0};
        }
        auto it = std::upper_bound(map.lineStart.begin(), map.lineStart.end(), offset);
        int line = std::max(0, static_cast<int>(it - map.lineStart.begin()) - 1);
        const FormatLine* l = m_widget->Control().GetLine(line);
        return {line, l ? std::max(0, offset - map.lineStart[line]) : 0};
    }
    QString SectionDescription() const {
        auto* drug = dynamic_cast<const CFormatDrugControl*>(&m_widget->Control());
        // The description stays empty for a control without sections, for one without text and as
        // long as no namer is set.
        if (!drug || !drug->HasText() || !m_widget->SectionNamer()) {
            return {};
        }
        return m_widget->SectionNamer()(drug->SectionOfLine(drug->CaretLine()));
    }

    // What the cached map was made from. A default key has a null control and so never equals a
    // real one, which makes the first call build the map. Whatever else comes to decide the lines
    // belongs in here too.
    struct Key {
        const void* control = nullptr;
        const char* text = nullptr;
        size_t size = 0;
        int lines = 0;
        int width = 0;
        bool operator==(const Key&) const = default;
    };
    CFormatWidget* m_widget;
    mutable Key m_key;
    mutable TextMap m_map;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    // The name is compared with the one in Qt's meta-object, so it must include the namespace.
    // This test is also what makes the static_cast below valid. Returning null leaves the object
    // to other factories.
    if (className == QLatin1String("qla::CFormatWidget") && object && object->isWidgetType()) {
        return new CFormatTextAccessible(static_cast<CFormatWidget*>(object));
    }
    return nullptr;
}

} // namespace

void Install() {
    // A static local is initialised once, so the factory is registered a single time however many
    // widgets call this.
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

void CaretMoved(CFormatWidget* widget) {
    // With no assistive tool listening, a key press or click does not cost a gathering of the
    // text.
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    if (!text) {
        return;
    }
    QAccessibleTextCursorEvent cursor(widget, text->cursorPosition());
    QAccessible::updateAccessibility(&cursor);
    int start = 0;
    int end = 0;
    // With nothing selected both offsets stay 0, and the event sent then reports an empty
    // selection.
    text->selection(0, &start, &end);
    QAccessibleTextSelectionEvent selection(widget, start, end);
    QAccessible::updateAccessibility(&selection);
}

} // namespace qla::format_accessible
