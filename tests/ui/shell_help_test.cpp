// The help viewer over a folder of help pages, and the program's help and dictionary commands.
#include "app/ui/help_window.h"
#include "app/ui/ui_resources.h"
#include "base/command_table.h"
#include "base/settings_keys.h"
#include "ui/shell_fixture.h"
#include "ui/support/screenshot.h"
#include "ui/support/test_folders.h"

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

using namespace qla;
using namespace qla::test;

namespace {

// WriteOnly replaces what the file held, and the QFile destructor closes it on return, so the
// whole page is on disk before a viewer reads the folder.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The command ids in button order. A separator gives 0, and so does an action without data, since
// an empty QVariant converts to 0.
QList<int> ToolbarIds(QToolBar* bar) {
    QList<int> ids;
    for (QAction* action : bar->actions()) {
        ids.append(action->isSeparator() ? 0 : action->data().toInt());
    }
    return ids;
}

} // namespace

// Qt Test runs initTestCase once, ahead of the other slots, and they rely on the pages it writes
// into m_help. The command test works in m_work instead, so neither test depends on what the other
// leaves behind.
class ShellHelpTest : public QObject {
    Q_OBJECT
private:
    CTestFolders m_folders;
    QTemporaryDir m_help;
    QTemporaryDir m_work;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_folders.IsValid());
        m_folders.Apply();
        InitUiResources();
        // Topics as sections with the id before the heading, and as headings with their own id.
        WriteFile(m_help.filePath(QStringLiteral("main.html")),
                  "<html><head><title>Main Help</title></head><body>"
                  "<h1>Main Help</h1><p>Welcome.</p>"
                  "<section id=\"ctx-71560\"><h2>Opening lists</h2>"
                  "<p>Open the drug list with Ctrl+O.</p></section>"
                  "<section id=\"ctx-71562\"><h2>Product support</h2>"
                  "<p>Ask your pharmacist about interactions.</p></section>"
                  "<h3 id=\"window-drug-list\">The drug list window</h3>"
                  "<p>Rows of drugs and their interactions.</p>"
                  "</body></html>");
        // A second file shows that topics are gathered across the folder: its title and heading
        // must follow everything from main.html.
        WriteFile(m_help.filePath(QStringLiteral("other.html")),
                  "<html><head><title>Other Book</title></head><body>"
                  "<h2 id=\"a\">Antacids</h2><p>Stomach.</p></body></html>");
    }

    void contextsIndexAndSearch() {
        CHelpWindow help(m_help.path());
        QStringList titles;
        for (const auto& topic : help.Topics()) {
            titles << topic.title;
        }
        // Each file gives its title, then its headings in page order. "Main Help" is both the
        // title and the h1 of its page but is expected once. The indexes 1 and 3 used below depend
        // on this order.
        QCOMPARE(titles, (QStringList{"Main Help", "Opening lists", "Product support",
                                      "The drug list window", "Other Book", "Antacids"}));
        // The id of topic 1 sits on the section around the heading, that of topic 3 on the heading
        // itself; both must end up as the topic's anchor.
        QCOMPARE(help.Topics()[1].anchor, QStringLiteral("ctx-71560"));
        QCOMPARE(help.Topics()[3].anchor, QStringLiteral("window-drug-list"));

        // The anchor is "ctx-" and the context number, so this holds only while HelpContext maps
        // ID_QUELLORA_HELP to 71560, the id written into the first section.
        QVERIFY(help.ShowContext(QStringLiteral("main.html"), HelpContext(ID_QUELLORA_HELP)));
        QCOMPARE(help.CurrentUrl().fragment(), QStringLiteral("ctx-71560"));
        // An unknown context shows the file from its top and says so.
        QVERIFY(!help.ShowContext(QStringLiteral("main.html"), 5));
        QCOMPARE(help.CurrentUrl().fileName(), QStringLiteral("main.html"));
        QVERIFY(!help.ShowContext(QStringLiteral("missing.html"), 1));

        // The index lists the headings alphabetically and filters by their start.
        help.ShowIndex(QStringLiteral("p"));
        // "Opening lists" and "Main Help" contain a p but don't start with one, so a single row
        // remains. The lower-case p also has to match the capital in "Product support".
        QCOMPARE(help.IndexList()->count(), 1);
        QCOMPARE(help.IndexList()->item(0)->text(), QStringLiteral("Product support"));
        // Without an argument the earlier filter is dropped: "Antacids", last among the topics, is
        // now the first row.
        help.ShowIndex();
        QCOMPARE(help.IndexList()->item(0)->text(), QStringLiteral("Antacids"));

        // The search finds the sections that hold every word, in any case.
        struct Case {
            const char* words;
            QStringList found;
        };
        // "interactions" stands in two sections of main.html, but "Main Help" is not expected, so
        // a topic's text must end where the next heading's begins. Adding "PHARMACIST" leaves only
        // the section with both words. The lists are compared in order, so hits must come in topic
        // order.
        const Case cases[] = {
            {"interactions", {"Product support", "The drug list window"}},
            {"Interactions PHARMACIST", {"Product support"}},
            {"ctrl+o", {"Opening lists"}},
            {"nothing-like-this", {}},
        };
        for (const Case& c : cases) {
            QStringList found;
            // Search returns positions in Topics(), not titles.
            for (int i : help.Search(QString::fromLatin1(c.words))) {
                found << help.Topics()[i].title;
            }
            QCOMPARE(found, c.found);
        }
        help.ShowSearch(QStringLiteral("interactions"));
        QCOMPARE(help.Tabs()->currentIndex(), 2);
        QCOMPARE(help.SearchResults()->count(), 2);
        SaveScreenshot(&help, QStringLiteral("shell_help_search"));
    }

    // The program's own help and the dictionary, through their commands.
    void helpAndDictionaryCommands() {
        const QString user = m_work.filePath(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(user));
        SInstallLayout layout = StagedLayout(user);
        const QString staged = QString::fromStdString(layout.help);
        // The pages come from the build's data, so without them the test ends here as skipped,
        // before a shell is created.
        if (!QFile::exists(staged + QStringLiteral("quellora.html"))) {
            QSKIP("no staged help in this build");
        }
        auto run = MakeShell(m_work.filePath(QStringLiteral("help.ini")), layout);
        QVERIFY(run->shell->Start({}));
        CMainFrame* frame = run->Frame();
        Settle();

        QVERIFY(frame->RunCommand(ID_QUELLORA_HELP));
        // The reference is kept through the next commands, which must change the page in this same
        // window.
        CHelpWindow& help = run->shell->Help();
        QVERIFY(help.isVisible());
        QCOMPARE(help.CurrentUrl().fileName(), QStringLiteral("quellora.html"));
        QVERIFY(frame->RunCommand(ID_HELP_THIS_WINDOW));
        QCOMPARE(help.CurrentUrl().fragment(), QStringLiteral("window-drug-list"));
        QVERIFY(frame->RunCommand(ID_PRODUCT_SUPPORT));
        QCOMPARE(help.CurrentUrl().fragment(),
                 QStringLiteral("ctx-%1").arg(HelpContext(ID_PRODUCT_SUPPORT)));
        help.resize(900, 600);
        Settle();
        SaveScreenshot(&help, QStringLiteral("shell_help_product_support"));

        // No dictionary yet: the toolbar has no button for it. Browse finds one, copies it to
        // the user's folder and adds the button.
        QVERIFY(!ToolbarIds(frame->MainToolBar()).contains(ID_DICTIONARY));
        // The first request for a dictionary gets 336 and later ones 1. The count shows whether a
        // command asked at all.
        int asked = 0;
        run->choices.chooseDictionary = [&asked] { return ++asked == 1 ? 336 : 1; };
        // Only a choice titled "Browse" gets a file; others get an empty name. Both lambdas refer
        // to locals of this test, so they must not be called after it returns.
        run->choices.chooseFile = [&](const SFileChoice& choice) {
            return choice.title == QStringLiteral("Browse")
                       ? staged + QStringLiteral("Brindle.html")
                       : QString();
        };
        QVERIFY(frame->RunCommand(ID_DICTIONARY));
        QCOMPARE(asked, 1);
        // The copy keeps the base name but changes its extension: Brindle.html arrives as
        // Brindle.hlp.
        QVERIFY(QFile::exists(QDir(user).filePath(QStringLiteral("Brindle.hlp"))));
        // The setting holds the folder, not the file, and has no trailing slash although the
        // layout's userData ends in one.
        QCOMPARE(QString::fromStdString(
                     run->store->GetProfileString(settings::kPaths, settings::kDictionary, "")),
                 QDir::cleanPath(user));
        QVERIFY(ToolbarIds(frame->MainToolBar()).contains(ID_DICTIONARY));
        // From now on the command opens the copy without asking.
        QVERIFY(frame->RunCommand(ID_DICTIONARY));
        // A second request would have made this 2.
        QCOMPARE(asked, 1);
        QCOMPARE(run->prompts.Count(), std::size_t(0));
        // The same order as in QuitShell: close the window, let deferred deletes run, then exit.
        // Here the run itself is released when the function returns.
        run->Frame()->close();
        Settle();
        run->shell->Exit();
    }
};

QTEST_MAIN(ShellHelpTest)
#include "shell_help_test.moc"
