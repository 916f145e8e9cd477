/*
 * Reads the HTML files of one folder into a flat list of topics and offers them as a contents
 * tree, a filtered index and a word search beside a browser. LoadFolder must run first, because
 * the tree and list rows store positions in m_topics and the lists are never rebuilt from disk
 * later. m_topicText runs parallel to m_topics, and Search reads it. Clicks and most Show methods
 * end in OpenUrl, which loads the page and then makes the contents tree follow it.
 */
#include "app/ui/help_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace qla {

namespace {

// Lets the rich text engine drop the tags and decode entities, so "A &amp; B" becomes "A & B" in
// titles and searched text.
QString PlainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Context 12 gives "ctx-12".
QString ContextAnchor(int context) {
    return QStringLiteral("ctx-%1").arg(context);
}

} // namespace

CHelpWindow::CHelpWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(folder) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Quellora Help"));
    resize(900, 640);

    m_tabs = new QTabWidget;
    m_contents = new QTreeWidget;
    m_contents->setHeaderHidden(true);
    m_tabs->addTab(m_contents, QStringLiteral("&Contents"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* indexLabel = new QLabel(QStringLiteral("&Type the first letters of a topic:"));
    m_indexFilter = new QLineEdit;
    indexLabel->setBuddy(m_indexFilter);
    m_index = new QListWidget;
    indexLayout->addWidget(indexLabel);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(m_index);
    m_tabs->addTab(indexPage, QStringLiteral("&Index"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* searchLabel = new QLabel(QStringLiteral("&Words to look for:"));
    m_searchWords = new QLineEdit;
    searchLabel->setBuddy(m_searchWords);
    auto* searchButton = new QPushButton(QStringLiteral("&Search"));
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchWords);
    searchRow->addWidget(searchButton);
    m_results = new QListWidget;
    searchLayout->addWidget(searchLabel);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(m_results);
    m_tabs->addTab(searchPage, QStringLiteral("&Search"));

    m_browser = new QTextBrowser;
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // Lets relative names in the pages, such as pictures, be found in the help folder.
    m_browser->setSearchPaths({m_folder});
    m_browser->setOpenExternalLinks(true);

    auto* splitter = new QSplitter;
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 620});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(splitter);

    // The order matters: both fills walk the topics that LoadFolder gathers.
    LoadFolder();
    FillContents();
    FillIndex(QString());

    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        int topic = item->data(0, Qt::UserRole).toInt();
        if (topic >= 0 && topic < m_topics.size()) {
            Open(m_topics[topic]);
        }
    });
    // A single click is passed on as an activation, so both reach the handler above.
    connect(m_contents, &QTreeWidget::itemClicked, m_contents, &QTreeWidget::itemActivated);
    connect(m_indexFilter, &QLineEdit::textChanged, this, &CHelpWindow::FillIndex);
    auto openListed = [this](QListWidgetItem* item) {
        int topic = item->data(Qt::UserRole).toInt();
        // The range test also turns away the "no topic" row of the search results, which carries
        // -1.
        if (topic >= 0 && topic < m_topics.size()) {
            Open(m_topics[topic]);
        }
    };
    connect(m_index, &QListWidget::itemActivated, this, openListed);
    connect(m_index, &QListWidget::itemClicked, this, openListed);
    connect(m_indexFilter, &QLineEdit::returnPressed, this, [this, openListed] {
        // Return opens the first match, without the user having to pick it in the list.
        if (m_index->count() > 0) {
            openListed(m_index->item(0));
        }
    });
    connect(m_results, &QListWidget::itemActivated, this, openListed);
    connect(m_results, &QListWidget::itemClicked, this, openListed);
    auto runSearch = [this] { ShowSearch(m_searchWords->text()); };
    connect(searchButton, &QPushButton::clicked, this, runSearch);
    connect(m_searchWords, &QLineEdit::returnPressed, this, runSearch);
}

// Makes one level 0 topic for each readable file, followed by one for each titled h2 and h3 in
// page order. Each append to m_topics is paired with one to m_topicText, so that one index serves
// both; FillContents relies on the file entry coming before its headings.
void CHelpWindow::LoadFolder() {
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // Headings h2 and h3 with an id, or with a named anchor just inside them.
    static const QRegularExpression heading(QStringLiteral("<h([23])([^>]*)>(.*?)</h\\1>"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    // Accepts double-quoted values only; the value is the first capture.
    static const QRegularExpression idAttr(QStringLiteral("(?:id|name)\\s*=\\s*\"([^\"]+)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    QDir dir(m_folder);
    const QStringList files =
        dir.entryList({QStringLiteral("*.html"), QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        QFile in(dir.filePath(file));
        // A file that can't be read is left out and the others are still loaded.
        if (!in.open(QIODevice::ReadOnly)) {
            continue;
        }
        QString html = QString::fromUtf8(in.readAll());
        STopic top;
        top.file = file;
        auto t = title.match(html);
        // A page without a title is listed by its file name less the last extension:
        // "drug.list.html" gives "drug.list".
        top.title = t.hasMatch() ? PlainText(t.captured(1)).simplified()
                                 : QFileInfo(file).completeBaseName();
        m_topics.append(top);
        m_topicText.append(PlainText(html).toLower());
        auto it = heading.globalMatch(html);
        // Despite its name, previousEnd holds the start of the last kept heading, so a section's
        // searched text includes its own title. previousHeadingEnd is the end of the last heading
        // met, kept or not.
        qsizetype previousEnd = -1;
        qsizetype previousHeadingEnd = -1;
        int previousTopic = -1;
        while (it.hasNext()) {
            auto match = it.next();
            // The text from one heading to the next belongs to the first, for the search.
            if (previousTopic >= 0) {
                // With headings at 100 and 250 the first topic gets the 150 characters from 100
                // on, replacing the title it was given as its first text.
                m_topicText[previousTopic] =
                    PlainText(html.mid(previousEnd, match.capturedStart() - previousEnd)).toLower();
            }
            STopic topic;
            topic.file = file;
            topic.level = match.captured(1) == QLatin1String("2") ? 1 : 2;
            auto id = idAttr.match(match.captured(2));
            if (!id.hasMatch()) {
                id = idAttr.match(match.captured(3));
            }
            topic.anchor = id.hasMatch() ? id.captured(1) : QString();
            if (topic.anchor.isEmpty()) {
                // A topic is often a section whose id comes just before its heading.
                qsizetype from = previousHeadingEnd < 0 ? 0 : previousHeadingEnd;
                // The gap reaches from the end of the last heading, or the start of the file for
                // the first one, to this heading. The loop keeps the last id found, the one
                // nearest to the heading.
                QString gap = html.mid(from, match.capturedStart() - from);
                auto ids = idAttr.globalMatch(gap);
                while (ids.hasNext()) {
                    topic.anchor = ids.next().captured(1);
                }
            }
            previousHeadingEnd = match.capturedEnd();
            topic.title = PlainText(match.captured(3)).simplified();
            // A heading without text makes no topic. As previousTopic and previousEnd stay
            // unchanged, the section below it is counted to the topic before.
            if (topic.title.isEmpty()) {
                continue;
            }
            m_topics.append(topic);
            // Holds the place until the next heading or the end of the file supplies the section's
            // text.
            m_topicText.append(topic.title.toLower());
            previousTopic = static_cast<int>(m_topics.size()) - 1;
            previousEnd = match.capturedStart();
        }
        // No heading follows the last topic, so its section runs to the end of the file.
        if (previousTopic >= 0) {
            m_topicText[previousTopic] = PlainText(html.mid(previousEnd)).toLower();
        }
    }
}

// Turns the flat list into a tree by remembering the latest file item and main heading. An h3 met
// before any h2 hangs from the file and acts as main heading itself: levels 0, 2, 2, 1 give a file
// with two children, the first of which holds the second h3.
void CHelpWindow::FillContents() {
    m_contents->clear();
    QTreeWidgetItem* fileItem = nullptr;
    QTreeWidgetItem* mainItem = nullptr;
    for (int i = 0; i < m_topics.size(); ++i) {
        const STopic& topic = m_topics[i];
        QTreeWidgetItem* item = nullptr;
        if (topic.level == 0 || !fileItem) {
            item = new QTreeWidgetItem(m_contents);
            fileItem = item;
            mainItem = nullptr;
        } else if (topic.level == 1 || !mainItem) {
            item = new QTreeWidgetItem(fileItem);
            mainItem = item;
        } else {
            item = new QTreeWidgetItem(mainItem);
        }
        item->setText(0, topic.title);
        // The row keeps the topic's index, not its text, so topics with equal titles still open
        // their own page.
        item->setData(0, Qt::UserRole, i);
    }
    if (m_contents->topLevelItemCount() > 0) {
        m_contents->topLevelItem(0)->setExpanded(true);
    }
}

void CHelpWindow::FillIndex(const QString& filter) {
    m_index->clear();
    QVector<int> order;
    for (int i = 0; i < m_topics.size(); ++i) {
        // Files themselves are left out. An empty filter matches each heading, which is how the
        // constructor fills the full index.
        if (m_topics[i].level > 0 &&
            m_topics[i].title.startsWith(filter.trimmed(), Qt::CaseInsensitive)) {
            order.append(i);
        }
    }
    // Stable, so headings with the same title stay in file order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_topics[a].title.compare(m_topics[b].title, Qt::CaseInsensitive) < 0;
    });
    for (int i : order) {
        auto* item = new QListWidgetItem(m_topics[i].title, m_index);
        item->setData(Qt::UserRole, i);
    }
    if (m_index->count() > 0) {
        m_index->setCurrentRow(0);
    }
}

// Returns indices into m_topics in page order. Words are separated by spaces and matched as parts
// of the text, so "dose" also finds "overdose". Both sides are in lower case, which makes the
// search ignore case. Blank input finds nothing; without the early return, all_of over no words
// would accept each heading.
QVector<int> CHelpWindow::Search(const QString& words) const {
    QVector<int> found;
    const QStringList wanted = words.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (wanted.isEmpty()) {
        return found;
    }
    for (int i = 0; i < m_topics.size(); ++i) {
        // A file's own entry holds its whole text; its headings hold their sections.
        if (m_topics[i].level == 0) {
            continue;
        }
        const QString& text = m_topicText[i];
        bool all = std::all_of(wanted.begin(), wanted.end(),
                               [&text](const QString& w) { return text.contains(w); });
        if (all) {
            found.append(i);
        }
    }
    return found;
}

void CHelpWindow::Open(const STopic& topic) {
    QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(topic.file));
    // A topic without an anchor opens its file from the top.
    if (!topic.anchor.isEmpty()) {
        url.setFragment(topic.anchor);
    }
    OpenUrl(url);
}

void CHelpWindow::OpenUrl(const QUrl& url) {
    // The type is given explicitly so that a file is read as HTML whatever its extension.
    m_browser->setSource(url, QTextDocument::HtmlResource);
    if (url.hasFragment()) {
        m_browser->scrollToAnchor(url.fragment());
    }
    // The contents follow the page: its book open, the others closed, its topic selected.
    const QString file = url.fileName();
    for (int i = 0; i < m_contents->topLevelItemCount(); ++i) {
        QTreeWidgetItem* book = m_contents->topLevelItem(i);
        int topic = book->data(0, Qt::UserRole).toInt();
        bool shown = topic >= 0 && topic < m_topics.size() && m_topics[topic].file == file;
        book->setExpanded(shown);
        if (!shown) {
            continue;
        }
        // The book itself is selected when there is no fragment or no topic has that anchor.
        QTreeWidgetItem* current = book;
        for (QTreeWidgetItemIterator it(book); *it; ++it) {
            int index = (*it)->data(0, Qt::UserRole).toInt();
            // The iterator does not stop at the end of this book but goes on into the next one, so
            // a topic of another file ends the walk.
            if (index < 0 || index >= m_topics.size() || m_topics[index].file != file) {
                break;
            }
            if (url.hasFragment() && m_topics[index].anchor == url.fragment()) {
                current = *it;
                break;
            }
        }
        // Setting the current item does not activate it, so this does not lead back into Open.
        m_contents->setCurrentItem(current);
        m_contents->scrollToItem(current);
    }
}

QUrl CHelpWindow::CurrentUrl() const {
    return m_browser->source();
}

bool CHelpWindow::ShowContext(const QString& file, int context) {
    return ShowAnchor(file, ContextAnchor(context));
}

// Opens the file even when the anchor is missing, but then without a fragment and with false as
// the answer. Only a missing file leaves the window untouched.
bool CHelpWindow::ShowAnchor(const QString& file, const QString& name) {
    QString path = QDir(m_folder).filePath(file);
    if (!QFileInfo::exists(path)) {
        return false;
    }
    QFile in(path);
    bool found = false;
    if (in.open(QIODevice::ReadOnly)) {
        QString html = QString::fromUtf8(in.readAll());
        // Looks in the file itself, not in the topics, as an anchor need not belong to a heading.
        // The name is escaped, and the closing quote keeps "ctx-12" from matching "ctx-123".
        QRegularExpression anchor(
            QStringLiteral("(?:id|name)\\s*=\\s*\"%1\"").arg(QRegularExpression::escape(name)));
        found = anchor.match(html).hasMatch();
    }
    QUrl url = QUrl::fromLocalFile(path);
    if (found) {
        url.setFragment(name);
    }
    OpenUrl(url);
    show();
    raise();
    activateWindow();
    return found;
}

bool CHelpWindow::ShowFile(const QString& file) {
    QString path = QDir(m_folder).filePath(file);
    // Covers a missing file as well as an unreadable one; the window then stays as it was.
    if (!QFileInfo(path).isReadable()) {
        return false;
    }
    m_tabs->setCurrentIndex(0);
    OpenUrl(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
    return true;
}

bool CHelpWindow::ShowContents(const QString& file) {
    if (m_topics.isEmpty()) {
        return false;
    }
    m_tabs->setCurrentIndex(0);
    // The fallback when no file has the given name: the first topic, which is a file entry.
    int first = 0;
    for (int i = 0; i < m_topics.size(); ++i) {
        if (m_topics[i].level == 0 && (file.isEmpty() || m_topics[i].file == file)) {
            first = i;
            break;
        }
    }
    Open(m_topics[first]);
    show();
    raise();
    activateWindow();
    return true;
}

void CHelpWindow::ShowIndex(const QString& keyword) {
    m_tabs->setCurrentIndex(1);
    m_indexFilter->setText(keyword);
    // Called directly too, because setText with an unchanged keyword sends no textChanged and the
    // list would not be refilled.
    FillIndex(keyword);
    // A page already being read is kept; only an empty browser is given the first topic.
    if (m_browser->source().isEmpty() && !m_topics.isEmpty()) {
        Open(m_topics.front());
    }
    show();
    raise();
    activateWindow();
    m_indexFilter->setFocus();
}

void CHelpWindow::ShowSearch(const QString& words) {
    m_tabs->setCurrentIndex(2);
    // When called from the search tab the field already holds these words; rewriting it would only
    // move the cursor.
    if (m_searchWords->text() != words) {
        m_searchWords->setText(words);
    }
    // Cleared before the blank test, so a blank search also removes earlier results.
    m_results->clear();
    if (!words.trimmed().isEmpty()) {
        const QVector<int> found = Search(words);
        for (int i : found) {
            auto* item = new QListWidgetItem(m_topics[i].title, m_results);
            item->setData(Qt::UserRole, i);
        }
        if (found.isEmpty()) {
            auto* item =
                new QListWidgetItem(QStringLiteral("No topic holds these words."), m_results);
            // Without flags the row can't be selected, and its index of -1 keeps openListed from
            // opening anything.
            item->setFlags(Qt::NoItemFlags);
            item->setData(Qt::UserRole, -1);
        }
    }
    if (m_browser->source().isEmpty() && !m_topics.isEmpty()) {
        Open(m_topics.front());
    }
    show();
    raise();
    activateWindow();
    m_searchWords->setFocus();
}

void CHelpWindow::CloseFile(const QString& file) {
    // An empty name closes the window whatever it shows. Otherwise only the file name of the
    // current page is compared, ignoring case, and another page stays open.
    if (file.isEmpty() || m_browser->source().fileName().compare(file, Qt::CaseInsensitive) == 0) {
        close();
    }
}

} // namespace qla
