#pragma once

#include <QString>
#include <QUrl>
#include <QVector>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace qla {

// The program's help viewer over the HTML help files of one folder: contents (each file with its
// headings), an index of the headings and a word search, beside the page shown. A help context
// is an anchor "ctx-<number>" in a file, the number in decimal.
class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit CHelpWindow(const QString& folder, QWidget* parent = nullptr);

    // Shows file (a name such as "quellora.html") at the context's anchor; false when the file
    // or the anchor is not there (the file is then shown from its top when it exists).
    bool ShowContext(const QString& file, int context);
    // The same at a named anchor ("window-drug-list").
    bool ShowAnchor(const QString& file, const QString& anchor);
    // Shows a file of the folder from its top, whatever its extension, as HTML.
    bool ShowFile(const QString& file);
    // Shows the contents page; false when there is no help at all.
    bool ShowContents(const QString& file = QString());
    // The index, its filter set to keyword.
    void ShowIndex(const QString& keyword = QString());
    // The word search, run for words when not empty.
    void ShowSearch(const QString& words = QString());
    // Closes the window when it shows file (or any file for an empty name).
    void CloseFile(const QString& file = QString());

    // What the viewer knows of its folder, for tests.
    struct STopic {
        QString file;
        QString anchor; // empty: the file's top
        QString title;
        int level = 0; // 0 a file, 1 its main headings, 2 below
    };
    const QVector<STopic>& Topics() const { return m_topics; }
    QUrl CurrentUrl() const;
    QTextBrowser* Browser() const { return m_browser; }
    QTabWidget* Tabs() const { return m_tabs; }
    QListWidget* IndexList() const { return m_index; }
    QListWidget* SearchResults() const { return m_results; }
    // The topics whose text holds every word, as the search tab lists them.
    QVector<int> Search(const QString& words) const;

private:
    void LoadFolder();
    void FillContents();
    void FillIndex(const QString& filter);
    void Open(const STopic& topic);
    void OpenUrl(const QUrl& url);

    QString m_folder;
    QVector<STopic> m_topics;
    QVector<QString> m_topicText; // plain text of each topic, lower case, for the search
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    QListWidget* m_index = nullptr;
    QLineEdit* m_searchWords = nullptr;
    QListWidget* m_results = nullptr;
    QTextBrowser* m_browser = nullptr;
};

} // namespace qla
