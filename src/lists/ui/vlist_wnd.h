#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <vector>

class QLabel;
class QMimeData;

namespace qla {

class CDrugTree;

// The MIME type of the drag data of a drug: the block of lists/drag_block.h.
inline constexpr const char* kDrugMimeType = "application/x-quellora-drugs";

// Told by a list window of changes to its rows.
class CListListener {
public:
    virtual ~CListListener() = default;
    virtual void SelectionChanged(CDrugTree* tree, int row) {}
    virtual void RowOpenedOrClosed(int row) {}
};

// Takes the drugs dropped on a list window, and gives up those moved out of it.
class CDropOwner {
public:
    virtual ~CDropOwner() = default;
    virtual bool AddDrug(std::uint32_t identifier) = 0;
    virtual void RemoveDrug(std::uint32_t identifier) = 0;
};

// An owner-drawn outline over the rows of a drug tree: only the rows in view are painted, the
// view scrolls by whole rows, and the keyboard, the mouse and drag and drop work on rows.
class CVListWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kSelectionListener = 1;
    static constexpr int kOpenCloseListener = 2;

    // activationCommand: posted (activationRequested) for an activated drug row; tabMessage:
    // posted (tabPressed) on Tab when nonzero.
    CVListWnd(int activationCommand, int tabMessage, bool bigFont, QWidget* parent = nullptr);
    ~CVListWnd() override;

    void SetRowModel(CDrugTree* tree);
    CDrugTree* RowModel() const { return m_tree; }
    void ResetList();
    void SetSelection(int row);
    int GetSelection() const { return m_selection; }
    void ToggleRow(int row, bool open);
    void AddListener(CListListener* listener, int flags);
    void RemoveListener(CListListener* listener);
    void EnableDrop(bool on);
    bool IsDropEnabled() const { return m_dropEnabled; }
    void SetDropOwner(CDropOwner* owner, bool moveAllowed);
    int FindByLetter(char c, int startRow, bool includeStart) const;
    void SetBigFont(bool big);
    bool IsBigFont() const { return m_bigFont; }

    int RowHeight() const { return m_rowHeight; }
    int FontHeight() const { return m_fontHeight; }
    int TopRow() const { return m_topRow; }
    int RowsInView() const;
    int RowAt(int y) const;
    // Text rectangle of a row in viewport coordinates (also for rows out of view).
    QRect TextRect(int row) const;
    int ActivationCommand() const { return m_activationCommand; }
    // A number telling this window apart from every other in the drag data.
    std::uint32_t WindowNumber() const { return m_windowNumber; }

    // Drag and drop of drugs, also what the drop events call: the effect a drop of the data
    // would have here (Qt::IgnoreAction when refused) and the drop itself. `possible` is what
    // the source allows: a drag out of a general list may only copy, so a drop that would
    // move copies instead.
    Qt::DropAction DropEffect(const QMimeData* data, Qt::KeyboardModifiers modifiers,
                              Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction) const;
    Qt::DropAction DropMimeData(const QMimeData* data, Qt::KeyboardModifiers modifiers,
                                Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction);
    // The drag data of a row: text and our own block; null for a row that is not a drug.
    QMimeData* MakeDragData(int row) const;
    // After a drag of row's drug ended with the action.
    void DragFinished(std::uint32_t identifier, Qt::DropAction action);

    // The truncated-row tip, shown once the mouse rests on such a row.
    bool IsTipVisible() const;
    QString TipText() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void selectionChanged(int row);
    void activationRequested(int command, int row);
    void tabPressed(int message);
    void contextMenuRequested(const QPoint& globalPos, int row);
    // "Move %s" / "Copy %s" while dragging, empty when the drag ends.
    void statusTextChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void MeasureFont();
    void UpdateScrollRange();
    void EnsureVisible(int row);
    void SetTopRow(int row);
    void Activate(int row);
    void MoveSelection(int delta);
    void HideTip();
    void ShowTip();
    void StartDrag(int row);
    int RowCount() const;
    int RowKind(int row) const;
    QString RowText(int row) const;
    int TextX(int row) const;
    void PaintRow(QPainter& p, int row, const QRect& band);

    int m_activationCommand;
    int m_tabMessage;
    CDrugTree* m_tree = nullptr;
    CDropOwner* m_dropOwner = nullptr;
    bool m_moveAllowed = false;
    bool m_dropEnabled = false;
    int m_selection = -1;
    int m_topRow = 0;
    int m_hoverRow = -1;
    struct Listener {
        CListListener* listener;
        int flags;
    };
    std::vector<Listener> m_listeners;
    bool m_bigFont = false;
    QFont m_font;
    int m_fontHeight = 16;
    int m_rowHeight = 18;
    bool m_mouseDown = false;
    int m_pressRow = -1;
    QPoint m_pressPos;
    QTimer m_tipTimer;
    QPointer<QLabel> m_tip;
    std::uint32_t m_windowNumber;
};

} // namespace qla
