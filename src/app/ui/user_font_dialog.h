#pragma once

#include "base/settings_keys.h"
#include "base/user_font_record.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;

namespace qla {

// The drug information font: a face among the scalable screen fonts, its style and size, the
// strike-out and underline effects and the text colour, with a sample. The fields a font has but
// this dialog does not show (precisions, quality, character set, pitch and family) go back as
// they came.
class CUserFontDialog : public QDialog {
    Q_OBJECT
public:
    using ColourRef = settings::ColourRef;

    CUserFontDialog(const SUserFontRecord& font, ColourRef colour, QWidget* parent = nullptr);

    SUserFontRecord Font() const;
    ColourRef Colour() const { return m_colour; }

    QFontComboBox* FaceBox() const { return m_face; }
    QComboBox* StyleBox() const { return m_style; }
    QComboBox* SizeBox() const { return m_size; }
    QCheckBox* StrikeOutBox() const { return m_strikeOut; }
    QCheckBox* UnderlineBox() const { return m_underline; }
    QPushButton* ColourButton() const { return m_colourButton; }
    // Sets the colour as the colour button's dialog would.
    void SetColour(ColourRef colour);

private:
    void UpdateSample();

    SUserFontRecord m_start;
    ColourRef m_colour;
    QFontComboBox* m_face = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_size = nullptr;
    QCheckBox* m_strikeOut = nullptr;
    QCheckBox* m_underline = nullptr;
    QPushButton* m_colourButton = nullptr;
    QLabel* m_sample = nullptr;
};

} // namespace qla
