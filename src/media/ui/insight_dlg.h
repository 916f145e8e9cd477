#pragma once

#include "media/insight_layout.h"
#include "media/slide_show.h"

#include <QDialog>
#include <QImage>
#include <QPolygon>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace qla {

class CMCIAVI;
class CUserPrompts;

// The slide window of a slide show (dialog 279): the slides over the back wall, the narrated
// movie in its corner, and six controls in the frame below (exit, restart, study notes,
// previous, next, pause). The slides change when the movie reaches their cues. The window is
// thin: the show's state and rules are CSlideShow's.
class CInsightDlg : public QDialog {
    Q_OBJECT
public:
    // studyNotes opens the study notes file at a context; null offers none.
    using StudyNotesFn = std::function<void(const QString& file, int context)>;

    CInsightDlg(const std::string& code, const QString& mediaFolder, const QString& userDataFolder,
                CUserPrompts* prompts, StudyNotesFn studyNotes, QWidget* parent = nullptr);
    ~CInsightDlg() override;

    // The size follows the screen's width; a test may give one.
    void SetScreenWidth(int width) { m_screenWidth = width; }
    // Tests play the movie without sound.
    void SetMovieSound(bool on);

    // Prepares the show (slides, copies, pictures) and runs the window modally.
    int exec() override;
    // The same, shown without waiting (tests and screenshots); the show starts at once.
    void Start();

    // What the user presses, as a control is released over its area; disabled ones do nothing.
    void PressControl(CSlideShow::Control control);

    const CSlideShow& Show() const { return m_show; }
    CMCIAVI& Movie() { return *m_movie; }
    const SInsightLayout& Layout() const { return m_layout; }
    QPolygon ControlShape(CSlideShow::Control control) const;
    // The slide picture on screen (null before the first).
    const QImage& SlideImage() const { return m_slideImage; }

    // Message 33497: show the current slide.
    static constexpr int kShowSlideMessage = 33497;

Q_SIGNALS:
    // The current slide was loaded and shown (index).
    void slideShown(int index);

public Q_SLOTS:
    void done(int result) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Prepare();
    void PostShowSlide();
    void ShowSlide();
    void OnSignal();
    void OnCompletion();
    int ControlAt(const QPoint& point) const;
    void UpdateControls();

    QString m_mediaFolder;
    CUserPrompts* m_prompts = nullptr;
    StudyNotesFn m_studyNotes;
    std::unique_ptr<CMCIAVI> m_movie;
    CSlideShow m_show;
    int m_screenWidth = 0;
    bool m_prepared = false;
    bool m_closed = false;
    SInsightLayout m_layout;
    QImage m_frame;
    QImage m_backwall;
    QImage m_slideImage;
    int m_pressed = -1;
    bool m_pressedInside = false;
};

} // namespace qla
