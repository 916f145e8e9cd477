/*
 * Lets a test answer the user's choices in code: each override forwards to the matching
 * std::function if the test has set one and ignores the parent widget, so no window opens.
 */
#pragma once

#include "base/ui/user_choices.h"

#include <functional>
#include <utility>

namespace qla::test {

// The user's choices answered by the test: each unset answer is Cancel.
class CScriptedChoices : public CUserChoices {
public:
    std::function<QString(const SFileChoice&)> chooseFile;
    std::function<std::pair<int, QString>(const QString& prompt)> chooseAddTo;
    std::function<int(bool addToAllowed)> chooseMyDrugs;
    std::function<int()> chooseDictionary;

    QString ChooseFile(const SFileChoice& choice, QWidget*) override {
        return chooseFile ? chooseFile(choice) : QString();
    }
    std::pair<int, QString> ChooseAddTo(const QString& prompt, const QString&, QWidget*) override {
        return chooseAddTo ? chooseAddTo(prompt) : std::pair<int, QString>{0, QString()};
    }
    SMyDrugsChoice ChooseMyDrugs(bool addToAllowed, QWidget*) override {
        // The second member is false even when the test scripts the answer.
        return {chooseMyDrugs ? chooseMyDrugs(addToAllowed) : 0, false};
    }
    int ChooseDictionary(QWidget*, const std::function<void()>&) override {
        // Unset gives 1 here, unlike the 0 of the two choices above.
        return chooseDictionary ? chooseDictionary() : 1;
    }
};

} // namespace qla::test
