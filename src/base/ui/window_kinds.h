#pragma once

#include "base/drug_item.h"
#include "base/frame_kind.h"

#include <QString>

#include <functional>

namespace qla {

class CCommonFrame;

// What an opener asks of a window kind's maker.
struct SChildRequest {
    int kind = kFrameNone;
    // Drug list windows: a My Drugs list rather than the general drug list; a new, unnamed My
    // Drugs list that InitialUpdate names; the list file; whether that file lies outside the
    // user-data folder.
    bool myDrugs = false;
    bool newMyDrugs = false;
    QString path;
    bool outsideUserFolder = false;
    // Drug information windows opened from a list: the drug to show. Null when restored from the
    // desktop.
    const DrugItem* item = nullptr;
};

// Makes the (not yet created) window object of one kind; null when it cannot.
using ChildMaker = std::function<CCommonFrame*(const SChildRequest&)>;

// The window makers by kind. Each window's owner registers its kind once at start; without a
// maker, the kind's windows cannot be opened and the commands that open them stay disabled.
class CWindowKinds {
public:
    virtual ~CWindowKinds() = default;
    virtual void RegisterChildKind(int kind, ChildMaker make) = 0;
    virtual bool HasChildKind(int kind) const = 0;
};

} // namespace qla
