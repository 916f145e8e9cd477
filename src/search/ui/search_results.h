#pragma once

#include "base/ui/common_frame.h"
#include "search/search_document.h"
#include "search/ui/search_env.h"

#include <QBasicTimer>

#include <memory>

class QToolBar;

namespace qla {

class CSearchRun;
class CSearchView;

// A search results window: the drugs a search found, by name or by class, with the preview of
// the selected drug; it evaluates a new search on a timer, a hundred tree entries a step, and
// keeps its results in a results file (".SRL"), its own "SEARCH.TMP" until saved under a name.
class CSearchResults : public CCommonFrame {
    Q_OBJECT
public:
    static constexpr int kTimerId = 300;
    static constexpr int kTimerMs = 2;

    explicit CSearchResults(CSearchEnv env, QWidget* parent = nullptr);
    ~CSearchResults() override;

    // A new search whose collection found something: the title is set and the evaluation starts
    // once the window is filled. Call before CreateChildFrame.
    void Start(std::unique_ptr<CSearchRun> run);

    bool LoadFromFile(const QString& path) override;
    bool RestoreState(int n) override;
    bool SaveState(int n) override;
    bool InitialUpdate() override;
    void LoadAndShowResults() override;
    int QueryClose() override;
    bool Save() override;
    bool SaveAs() override;
    QString FilePath() const override;
    void ForgetFile() override;
    bool ShowedOwnMessage() const override { return m_showedMessage; }
    int GetSelectedDrugCount() const override;
    std::uint32_t GetCurrentDrug() const override;
    void RestoreFocus() override;
    void OnListFontChanged(bool big) override;
    void OnTooltipsChanged(bool on) override;
    void RefreshBookmarks() override { UpdateToolBarState(); }

    CSearchDocument& Document() { return *m_doc; }
    CSearchView* View() const { return m_view; }
    QToolBar* ToolBar() const { return m_toolBar; }
    bool IsEvaluating() const { return m_doc->IsEvaluating(); }
    bool IsByName() const { return m_byName; }
    void ChangeSort();
    // The user stopped the evaluation (the Stop button); it ends at the next step.
    void StopEvaluation();
    // The Drug Information command on the selected result.
    void OpenSelectedDrug();

Q_SIGNALS:
    // The evaluation is over and the status shows how it ended.
    void evaluationFinished();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    bool LoadResults(const std::string& path);
    void EvaluateStep();
    void FinishEvaluation();
    void ShowCurrentTree();
    void ShowStatus();
    void RebuildToolBar();
    void UpdateToolBarState();
    void RegisterCommands();
    bool SaveTo(const std::string& path);
    void GiveBackSearch();

    CSearchEnv m_env;
    std::unique_ptr<CSearchDocument> m_doc;
    CSearchView* m_view = nullptr;
    QToolBar* m_toolBar = nullptr;
    QBasicTimer m_timer;
    bool m_byName = true;
    bool m_tooltips = true;
    bool m_showedMessage = false;
    bool m_holdsSearch = false;
};

} // namespace qla
