// Every control a dialog's keyboard user can reach has a name a screen reader can speak: buttons
// and boxes by their text, fields and lists by their labels, the rest by a name of their own.
#include "app/preferences_model.h"
#include "app/ui/about_dlg.h"
#include "app/ui/credits_dlg.h"
#include "app/ui/prefer_sheet.h"
#include "app/ui/tip_dlg.h"
#include "app/ui/user_font_dialog.h"
#include "base/app_options.h"
#include "base/ui/progress_dlg.h"
#include "checker/ui/ic_property_sheet.h"
#include "druginfo/ui/annotation_list_dialogs.h"
#include "druginfo/ui/note_dialog.h"
#include "lists/ui/add_to_dialog.h"
#include "lists/ui/find_drug_dialog.h"
#include "media/ui/picture_dlg.h"
#include "print/ui/custom_print_sheet.h"
#include "print/ui/printing_dialog.h"
#include "search/ui/search_dlg.h"
#include "support/core/memory_settings_store.h"
#include "support/core/recording_prompts.h"
#include "ui/support/test_folders.h"
#include "userdata/notes_index.h"
#include "userdata/topic_history.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace qla;

namespace {

// Builds dialogs from a table of factories, shows each one and walks its child widgets for those
// that take focus by Tab but have an empty accessible name. The table holds closures, not dialogs,
// so a dialog is made only when its own row runs and is deleted at the end of it. Rows share the
// fixture's settings store and prompts, which outlive the dialogs. The host with empty overrides
// exists because the Preferences sheet must be given one.
class CQuietHost : public CPreferencesHost {
public:
    void SendToolbarOptions(int) override {}
    void PictureChanged() override {}
    void BroadcastListFont(bool) override {}
    void BroadcastTooltips(bool) override {}
};

// The controls of the dialog that take the focus by Tab and have no spoken name. The parts Qt
// builds inside a combo box or a spin box speak through their owner.
QStringList UnnamedControls(QWidget* dialog) {
    QStringList unnamed;
    // The search goes through all levels and does not ask whether a widget is visible, so controls
    // on a page that is not in front are checked too.
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // The policy is a set of bits: StrongFocus contains TabFocus and passes, ClickFocus does
        // not. A widget with a focus proxy hands the focus on, so it needs no name itself.
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) {
            continue;
        }
        QWidget* owner = w->parentWidget();
        // A combo box's line edit is its direct child, but its popup list sits one level deeper in
        // a container, hence the look at the grandparent. Only that step dereferences owner, so
        // only it needs the null check.
        if (qobject_cast<QComboBox*>(owner) || qobject_cast<QAbstractSpinBox*>(owner) ||
            (owner && qobject_cast<QComboBox*>(owner->parentWidget()))) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        // A widget without an interface counts as unnamed, and so does one whose name is only
        // spaces.
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty()) {
            unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
        }
    }
    return unnamed;
}

} // namespace

class DialogNamesTest : public QObject {
    Q_OBJECT
private:
    test::CTestFolders m_folders;
    CMemorySettingsStore m_store;
    CRecordingPrompts m_prompts;

private Q_SLOTS:
    void initTestCase() { m_folders.Apply(); }

    void everyControlHasAName_data() {
        QTest::addColumn<std::function<QDialog*()>>("make");
        // The closures run after this function has returned, so they copy the pointer; a reference
        // to the local would dangle by then.
        auto* self = this;
        QTest::newRow("About") << std::function<QDialog*()>(
            [self] { return new CAboutDlg(self->m_store); });
        QTest::newRow("Credits") << std::function<QDialog*()>([] { return new CCreditsDlg(); });
        QTest::newRow("Tip of the Day") << std::function<QDialog*()>([self] {
            // Static, so that the options are still there after the closure returns and the dialog
            // is on show.
            static CAppOptions options(self->m_store, 0);
            return new CTipDlg(options);
        });
        QTest::newRow("User font")
            << std::function<QDialog*()>([] { return new CUserFontDialog(SUserFontRecord{}, 0); });
        QTest::newRow("Preferences") << std::function<QDialog*()>([self] {
            static CAppOptions options(self->m_store, 0);
            static CQuietHost host;
            return new CPreferSheet(options, self->m_store, host);
        });
        QTest::newRow("Progress") << std::function<QDialog*()>(
            [] { return new CProgressDlg(QStringLiteral("Printing")); });
        QTest::newRow("Interactions Checker") << std::function<QDialog*()>(
            [self] { return new CICPropertySheet(self->m_prompts, true); });
        QTest::newRow("Notes list") << std::function<QDialog*()>([] {
            static CNotesIndex notes;
            return new CNotesListDialog(notes);
        });
        QTest::newRow("Topic history") << std::function<QDialog*()>([] {
            static CTopicHistory history;
            return new CTopicHistoryDialog(history);
        });
        QTest::newRow("Note") << std::function<QDialog*()>(
            [self] { return new CNoteDialog("A note", self->m_prompts); });
        QTest::newRow("Add To") << std::function<QDialog*()>(
            [] { return new CAddToDialog(QStringLiteral("Add to"), QDir::tempPath()); });
        QTest::newRow("My Drugs") << std::function<QDialog*()>(
            [] { return new CMyDrugsDialog(true); });
        QTest::newRow("Find Drug") << std::function<QDialog*()>(
            [] { return new CFindDrugDialog(QStringLiteral("Find")); });
        QTest::newRow("Picture") << std::function<QDialog*()>(
            [self] { return new CPictureDlg(&self->m_prompts); });
        QTest::newRow("Custom Print") << std::function<QDialog*()>([self] {
            SPrintEnv env;
            // These pointers lead to fixture members, so they stay valid when env ends with the
            // closure.
            env.prompts = &self->m_prompts;
            env.settings = &self->m_store;
            env.userDataFolder = QDir::tempPath().toStdString();
            return new CCustomPrintSheet(QStringLiteral("Custom Print"), true, env);
        });
        QTest::newRow("Printing") << std::function<QDialog*()>(
            [] { return new CPrintingDialog(); });
        QTest::newRow("Search") << std::function<QDialog*()>(
            [self] { return new CSearchDlg(self->m_store, self->m_prompts); });
    }

    void everyControlHasAName() {
        QFETCH(std::function<QDialog*()>, make);
        // The dialogs are made without a parent, so nothing else would delete them.
        std::unique_ptr<QDialog> dialog(make());
        dialog->show();
        QCoreApplication::processEvents();
        const QStringList unnamed = UnnamedControls(dialog.get());
        // The message joins all the unnamed controls, so one failed row reports every gap in its
        // dialog.
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(DialogNamesTest)
#include "dialog_names_test.moc"
