/*
 * Wraps one C-locale object in a handle that cLocale creates on its first call and whose static
 * destructor frees it at program exit.
 */
#include "CLocale.h"

namespace {

class CLocaleHandle {
public:
    CLocaleHandle() : handle_(newlocale(LC_ALL_MASK, "C", locale_t(0))) {}
    ~CLocaleHandle() { freelocale(handle_); }
    CLocaleHandle(const CLocaleHandle&) = delete;
    CLocaleHandle& operator=(const CLocaleHandle&) = delete;
    locale_t get() const { return handle_; }

private:
    locale_t handle_;
};

} // namespace

locale_t cLocale()
{
    static const CLocaleHandle handle;
    return handle.get();
}
