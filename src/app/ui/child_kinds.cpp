#include "app/ui/qla_app.h"

// Each window kind's owner provides a function that registers its makers with the
// application. A kind whose windows are not part of this build stays unregistered, and the
// commands that would open it stay disabled.
#if __has_include("lists/ui/list_window_kinds.h")
#include "lists/ui/list_window_kinds.h"
#define QLA_HAVE_LIST_WINDOWS 1
#endif
#if __has_include("druginfo/ui/info_window_kinds.h")
#include "druginfo/ui/info_window_kinds.h"
#define QLA_HAVE_INFO_WINDOWS 1
#endif
#if __has_include("search/ui/search_window_kinds.h")
#include "search/ui/search_window_kinds.h"
#define QLA_HAVE_SEARCH_WINDOWS 1
#endif
#if __has_include("checker/ui/checker_window_kinds.h")
#include "checker/ui/checker_window_kinds.h"
#define QLA_HAVE_CHECKER_WINDOWS 1
#endif
#if __has_include("media/ui/media_window_kinds.h")
#include "media/ui/media_window_kinds.h"
#define QLA_HAVE_MEDIA_WINDOWS 1
#endif

namespace qla {

void InstallChildKinds(CQlaApp& app) {
#ifdef QLA_HAVE_LIST_WINDOWS
    RegisterListWindowKinds(app);
#endif
#ifdef QLA_HAVE_INFO_WINDOWS
    RegisterInfoWindowKinds(app);
#endif
#ifdef QLA_HAVE_SEARCH_WINDOWS
    RegisterSearchWindowKinds(app);
#endif
#ifdef QLA_HAVE_CHECKER_WINDOWS
    RegisterCheckerWindowKinds(app);
#endif
#ifdef QLA_HAVE_MEDIA_WINDOWS
    RegisterMediaWindowKinds(app);
#endif
    (void)app;
}

} // namespace qla
