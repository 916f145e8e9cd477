#pragma once

#include "app/preferences_model.h"
#include "base/ui/arrow_sheet.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace qla {

// The "Desktop" page: nine check boxes over the model's fields.
class CPrefpg1 : public QWidget {
    Q_OBJECT
public:
    CPrefpg1(CPreferencesModel& model, QWidget* parent = nullptr);
    QCheckBox* Box(DesktopBox box) const;

private:
    CPreferencesModel& m_model;
    QCheckBox* m_boxes[9] = {};
};

// The "View" page: list font size, default sort, the highlight and search colours with their
// samples, and the Drug Information Font button.
class CPrefpg2 : public QWidget {
    Q_OBJECT
public:
    using ColourRef = settings::ColourRef;
    // Picks a colour starting at the given one; nothing when cancelled.
    using ColourChooser = std::function<std::optional<ColourRef>(ColourRef start)>;

    CPrefpg2(CPreferencesModel& model, QWidget* parent = nullptr);

    QRadioButton* BigFontButton() const { return m_big; }
    QRadioButton* SmallFontButton() const { return m_small; }
    QRadioButton* SortByNameButton() const { return m_byName; }
    QRadioButton* SortByClassButton() const { return m_byClass; }
    QPushButton* HighlightButton() const { return m_highlight; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* FontButton() const { return m_font; }
    // Where the two sample boxes are drawn.
    QRect HighlightSample() const;
    QRect SearchSample() const;

    void SetColourChooser(ColourChooser chooser) { m_chooseColour = std::move(chooser); }
    // What the Drug Information Font button runs.
    void SetFontCommand(std::function<void()> command) { m_fontCommand = std::move(command); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PickColour(bool highlight);
    void DrawSample(QPainter& painter, const QRect& box, ColourRef text, ColourRef back);

    CPreferencesModel& m_model;
    ColourChooser m_chooseColour;
    std::function<void()> m_fontCommand;
    QRadioButton* m_big = nullptr;
    QRadioButton* m_small = nullptr;
    QRadioButton* m_byName = nullptr;
    QRadioButton* m_byClass = nullptr;
    QPushButton* m_highlight = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_font = nullptr;
    QWidget* m_highlightBox = nullptr; // the invisible places of the samples
    QWidget* m_searchBox = nullptr;
};

// Preferences: the "Desktop" and "View" pages over one model. OK stores everything; Cancel (the
// button, Escape or closing the window) puts back every preview.
class CPreferSheet : public CArrowSheet {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 236;

    CPreferSheet(CAppOptions& options, CSettingsStore& store, CPreferencesHost& host,
                 QWidget* parent = nullptr);

    CPreferencesModel& Model() { return m_model; }
    CPrefpg1* DesktopPage() const { return m_desktop; }
    CPrefpg2* ViewPage() const { return m_view; }

protected:
    bool OnOk() override;
    void OnCancel() override;

private:
    CPreferencesModel m_model;
    CPrefpg1* m_desktop = nullptr;
    CPrefpg2* m_view = nullptr;
};

} // namespace qla
