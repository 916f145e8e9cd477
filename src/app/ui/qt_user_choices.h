/*
 * Puts the program's own dialogs behind the base interface's four questions, so code that holds a
 * CUserChoices can ask for a choice without knowing which dialog answers.
 */
#pragma once

#include "base/ui/user_choices.h"

namespace qla {

// The program's own dialogs for the user's choices.
class CQtUserChoices : public CUserChoices {
public:
    QString ChooseFile(const SFileChoice& choice, QWidget* parent) override;
    std::pair<int, QString> ChooseAddTo(const QString& prompt, const QString& userFolder,
                                        QWidget* parent) override;
    SMyDrugsChoice ChooseMyDrugs(bool addToAllowed, QWidget* parent) override;
    int ChooseDictionary(QWidget* parent, const std::function<void()>& help) override;
};

} // namespace qla
