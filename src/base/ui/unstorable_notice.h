#pragma once

#include <QLabel>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace qla {

class CUserPrompts;

// A line under a box whose text goes into an 8-bit file (a note, a search term, a results
// title): it names the characters that text cannot hold, as soon as they are typed or pasted, so
// nothing changes without the user seeing it. Hidden while every character can be kept.
class CUnstorableNotice : public QLabel {
    Q_OBJECT
public:
    // place completes the sentence: "cannot be stored " + place, e.g. "in a note".
    CUnstorableNotice(const QString& place, QWidget* parent = nullptr);

    void Watch(QPlainTextEdit* edit);
    void Watch(QLineEdit* edit);
    void Update(const QString& text);
    // The characters the text cannot hold, each once, in the order they first appear.
    const QString& Characters() const { return m_characters; }

private:
    QString m_place;
    QString m_characters;
};

// Before storing a text the notice names: Yes stores it with each such character shown as "?",
// No goes back to the box. True to store.
bool ConfirmReplacedCharacters(CUserPrompts& prompts, const QString& what);

// Where the first character the 8-bit text cannot hold stands in text; -1 when there is none.
int FirstUnstorable(const QString& text);

} // namespace qla
