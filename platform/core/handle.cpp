/*
 * Throws for Handle's dereference from here, where EmptyHandleError is already a complete type.
 */
#include "platform/core/handle.h"

namespace platform::detail {

void throw_empty_handle() {
    throw EmptyHandleError();
}

}  // namespace platform::detail
