#pragma once

#include "base/command_table.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QRadioButton;

namespace qla {

// Asks to which My Drugs list the current drug goes: an existing list of the user-data folder,
// one found by browsing, or a new list.
class CAddToDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kExisting = 292;
    static constexpr int kBrowse = 293;
    static constexpr int kNew = 294;

    CAddToDialog(const QString& prompt, const QString& userFolder, QWidget* parent = nullptr);

    int Choice() const { return m_choice; }
    // The chosen list's file name (choice 292), empty otherwise.
    QString ChosenName() const;
    QStringList Names() const { return m_names; }
    QListWidget* ListBox() const { return m_list; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* BrowseButton() const { return m_browse; }
    QRadioButton* NewRadio() const { return m_new; }
    QRadioButton* ExistingRadio() const { return m_existing; }

Q_SIGNALS:
    void helpRequested(int context);

private:
    QStringList m_names;
    int m_choice = kExisting;
    int m_index = -1;
    QListWidget* m_list;
    QPushButton* m_ok;
    QPushButton* m_browse;
    QRadioButton* m_new;
    QRadioButton* m_existing;
};

// Asks whether to make a new My Drugs list or open an existing one.
class CMyDrugsDialog : public QDialog {
    Q_OBJECT
public:
    // The answers are the commands they stand for.
    enum Choice { kNewList = ID_NEW_MY_DRUGS, kExistingList = ID_OPEN_MY_DRUGS };
    // addToAllowed: the Add To button is offered (the active window's current drug is a drug).
    CMyDrugsDialog(bool addToAllowed, QWidget* parent = nullptr, Choice initial = kExistingList);
    Choice GetChoice() const { return m_choice; }
    // The dialog ended through its Add To button (as Cancel): the caller posts Add To.
    bool AddToChosen() const { return m_addTo; }

Q_SIGNALS:
    void helpRequested(int context);

private:
    Choice m_choice;
    bool m_addTo = false;
};

} // namespace qla
