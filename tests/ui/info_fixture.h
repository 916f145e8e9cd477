#pragma once

// A running application for the drug information windows: the sample data set, a fresh user
// store, settings in memory, scripted message boxes, and a main frame that opens drugs.
#include "app/ui/main_frame.h"
#include "app/ui/qla_app.h"
#include "app/ui/ui_resources.h"
#include "base/app_options.h"
#include "base/drug_item.h"
#include "data/drug_database.h"
#include "data/drug_records.h"
#include "druginfo/ui/format_full_drug_view.h"
#include "druginfo/ui/full_drug_panel.h"
#include "druginfo/ui/full_mdi_wnd.h"
#include "druginfo/ui/full_view.h"
#include "druginfo/ui/info_window_kinds.h"
#include "format/format_drug_control.h"
#include "support/core/memory_settings_store.h"
#include "support/core/recording_prompts.h"
#include "ui/support/test_folders.h"
#include "userdata/user_store.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>

namespace qla::test {

class CInfoApp {
public:
    CInfoApp() : m_options(m_settings, 0x000000) {
        m_folders.Apply();
        InitUiResources();
        m_app = std::make_unique<CQlaApp>(m_settings, m_prompts, m_options);
        m_databaseOpen = m_database.Open(QLA_BUILD_DATA_DIR, &m_prompts);
        m_app->SetDatabase(&m_database);
        m_storePath = m_storeDir.filePath(QStringLiteral("USER.DAT")).toStdString();
        m_storeOpen = OpenUserStore(m_app->UserStore(), m_storePath);
        m_frame = std::make_unique<CMainFrame>(m_settings, true);
        m_app->SetMainFrame(m_frame.get());
        RegisterInfoWindowKinds(*m_app, *m_app);
        m_frame->resize(1100, 750);
        m_frame->show();
    }
    ~CInfoApp() {
        CloseAll();
        m_app->SetMainFrame(nullptr);
        m_frame.reset();
    }

    bool IsReady() const { return m_databaseOpen && m_storeOpen && m_folders.IsValid(); }

    CQlaApp& App() { return *m_app; }
    CMainFrame& Frame() { return *m_frame; }
    CDrugDatabase& Database() { return m_database; }
    CMemorySettingsStore& Settings() { return m_settings; }
    CRecordingPrompts& Prompts() { return m_prompts; }

    DrugItem Item(std::uint16_t drugNumber, std::string search = {}, std::string sections = {}) {
        return DrugItem{MakeDrugId(kKindDrugByName, drugNumber),
                        m_database.FormatDrugLabel(drugNumber), std::move(search),
                        std::move(sections)};
    }

    // Opens the drug as the lists do and answers its window (the one activated or made).
    CFullMDIWnd* Open(const DrugItem& item) {
        m_frame->OpenDrugInformation(item);
        QCoreApplication::processEvents();
        return Active();
    }
    CFullMDIWnd* Active() {
        return qobject_cast<CFullMDIWnd*>(m_frame->MdiArea()->activeSubWindow());
    }
    int InfoWindowCount() {
        int n = 0;
        for (QMdiSubWindow* w : m_frame->MdiArea()->subWindowList()) {
            n += qobject_cast<CFullMDIWnd*>(w) != nullptr;
        }
        return n;
    }
    void CloseAll() {
        for (QMdiSubWindow* w : m_frame->MdiArea()->subWindowList()) {
            if (auto* f = qobject_cast<CCommonFrame*>(w)) {
                f->DestroyFrame();
            }
        }
        // Deletions are deferred.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

private:
    CTestFolders m_folders;
    CMemorySettingsStore m_settings;
    CRecordingPrompts m_prompts;
    CAppOptions m_options;
    std::unique_ptr<CQlaApp> m_app;
    CDrugDatabase m_database;
    QTemporaryDir m_storeDir;
    std::string m_storePath;
    bool m_databaseOpen = false;
    bool m_storeOpen = false;
    std::unique_ptr<CMainFrame> m_frame;
};

// Runs action on the next modal dialog of type T once it is up (the caller then starts the
// command that shows it).
template <typename T>
void PollForDialog(std::function<void(T&)> action) {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
        action(*dialog);
        return;
    }
    // Each timer carries its own copy of the action, so nothing keeps itself alive.
    QTimer::singleShot(10, [action] { PollForDialog<T>(action); });
}

template <typename T>
void WhenDialogShows(std::function<void(T&)> action) {
    QTimer::singleShot(0, [action] { PollForDialog<T>(action); });
}

// The first line of the control that holds text (from its indent) containing word, or -1.
inline int LineWith(const CFormatControl& control, std::string_view word, int from = 0) {
    for (int l = from; l < control.LineCount(); ++l) {
        const FormatLine* line = control.GetLine(l);
        std::string_view text(reinterpret_cast<const char*>(line->text), line->length);
        if (text.find(word) != std::string_view::npos) {
            return l;
        }
    }
    return -1;
}

} // namespace qla::test
