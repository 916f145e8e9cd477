/*
 * Builds two dialogs that ask about My Drugs lists and keep the answer for the caller to read once
 * they close. The first offers the .qla files of a folder, a new list or browsing; its signal
 * handlers keep the radio buttons, the selected row, the OK button and the stored choice in step.
 * The second holds a new-or-existing answer and can also end as a rejection that asks for Add To.
 * Neither opens or creates a list, and the stored choice keeps a usable value after Cancel, so the
 * caller must test the dialog's result first.
 */
#include "lists/ui/add_to_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qla {

CAddToDialog::CAddToDialog(const QString& prompt, const QString& userFolder, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Add To..."));
    auto* layout = new QVBoxLayout(this);
    auto* promptLabel = new QLabel(prompt, this);
    promptLabel->setObjectName(QStringLiteral("prompt"));
    promptLabel->setWordWrap(true);
    layout->addWidget(promptLabel);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    m_existing = new QRadioButton(tr("&Existing 'My Drugs'"), this);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(tr("Existing 'My Drugs' lists"));
    m_list->setMinimumSize(220, 140);
    m_new = new QRadioButton(tr("&New 'My Drugs'"), this);
    auto* newNote =
        new QLabel(tr("You will be prompted to enter a name for the new list of drugs."), this);
    newNote->setWordWrap(true);
    left->addWidget(m_existing);
    left->addWidget(m_list, 1);
    left->addWidget(m_new);
    left->addWidget(newNote);
    body->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    m_ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    m_browse = new QPushButton(tr("&Browse..."), this);
    auto* help = new QPushButton(tr("&How Do I?"), this);
    // With auto-default off, a focused button doesn't become the one that Enter presses. OK is
    // made the default further down, when there is a list to offer.
    for (QPushButton* b : {m_ok, cancel, m_browse, help}) {
        b->setAutoDefault(false);
        right->addWidget(b);
    }
    right->addStretch(1);
    body->addLayout(right);
    layout->addLayout(body);

    // Lists of the user-data folder, in the order the folder gives them.
    QDir dir(userFolder);
    QStringList all = dir.entryList(QDir::Files, QDir::Unsorted);
    for (const QString& f : all) {
        // The length test drops a name that is nothing but the extension: ".qla" has 4 characters
        // and is skipped, "a.QLA" has 5 and is kept.
        if (f.endsWith(QStringLiteral(".qla"), Qt::CaseInsensitive) && f.size() > 4) {
            m_names << f;
        }
    }
    // The list box takes the names in the order of m_names, so a row number is also an index into
    // m_names. Sorting one without the other would return the wrong list.
    m_list->addItems(m_names);
    m_existing->setChecked(true);
    m_new->setChecked(false);
    if (!m_names.isEmpty()) {
        m_ok->setDefault(true);
        // The handlers are connected further down, so this first selection doesn't reach them;
        // m_index is therefore set by hand.
        m_list->setCurrentRow(0);
        m_index = 0;
    } else {
        // With no list to pick, OK stays off until New is clicked.
        m_ok->setEnabled(false);
        // The focus moves once the event loop runs, after the constructor is done. The timer is
        // tied to m_browse and doesn't fire if the button is gone by then.
        QTimer::singleShot(0, m_browse, [this] { m_browse->setFocus(); });
    }

    connect(m_new, &QRadioButton::clicked, this, [this] {
        m_ok->setEnabled(true);
        m_existing->setChecked(false);
        m_choice = kNew;
    });
    connect(m_existing, &QRadioButton::clicked, this, [this] {
        m_choice = kExisting;
        // Coming back from New to an empty list turns OK off again, because currentRow is -1
        // there.
        m_ok->setEnabled(m_list->currentRow() >= 0);
    });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        m_ok->setEnabled(true);
        m_new->setChecked(false);
        m_existing->setChecked(true);
        m_choice = kExisting;
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { m_ok->click(); });
    connect(m_browse, &QPushButton::clicked, this, [this] {
        m_choice = kBrowse;
        accept();
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The row is taken over when OK is pressed, not while the user moves through the list. For
        // a new list m_index keeps its earlier value.
        if (m_choice == kExisting) {
            m_index = m_list->currentRow();
        }
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(250); });
}

// The test of m_choice matters as much as the range: after New or Browse m_index can still be 0
// from the constructor, and without the test the first list's name would come back.
QString CAddToDialog::ChosenName() const {
    return m_choice == kExisting && m_index >= 0 && m_index < m_names.size() ? m_names[m_index]
                                                                             : QString();
}

CMyDrugsDialog::CMyDrugsDialog(bool addToAllowed, QWidget* parent, Choice initial)
    : QDialog(parent), m_choice(initial) {
    setWindowTitle(tr("My Drugs"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("What would you like to open?"), this));
    auto* newRadio = new QRadioButton(tr("&New 'My Drugs'"), this);
    auto* newNote =
        new QLabel(tr("You will be prompted for the name of the new list of drugs."), this);
    auto* existing = new QRadioButton(tr("&Existing 'My Drugs'"), this);
    auto* existingNote = new QLabel(tr("You will need to choose a list to open."), this);
    for (QLabel* l : {newNote, existingNote}) {
        l->setIndent(24);
        l->setWordWrap(true);
    }
    layout->addWidget(newRadio);
    layout->addWidget(newNote);
    layout->addWidget(existing);
    layout->addWidget(existingNote);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* addTo = buttons->addButton(tr("&Add To..."), QDialogButtonBox::ActionRole);
    QPushButton* help = buttons->addButton(tr("&How Do I?"), QDialogButtonBox::HelpRole);
    addTo->setEnabled(addToAllowed);
    layout->addWidget(buttons);
    // A value other than kNewList selects the existing-list button. The toggled handlers aren't
    // connected yet, so m_choice comes from the initialiser.
    QRadioButton* current = initial == kNewList ? newRadio : existing;
    current->setChecked(true);
    current->setFocus();
    // The button that goes off also sends toggled. Acting on the one that goes on makes m_choice
    // independent of the order of the two signals.
    connect(newRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            m_choice = kNewList;
        }
    });
    connect(existing, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            m_choice = kExistingList;
        }
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A button with the action role doesn't end the dialog by itself. The flag is set before
    // reject, so it can be read as soon as exec returns.
    connect(addTo, &QPushButton::clicked, this, [this] {
        m_addTo = true;
        reject();
    });
    connect(help, &QPushButton::clicked, this, [this] { Q_EMIT helpRequested(249); });
}

} // namespace qla
