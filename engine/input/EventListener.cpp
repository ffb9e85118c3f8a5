/*
 * Creates the three listener kinds, whose constructors are private, so each starts under a RefPtr,
 * enabled, unregistered and without handlers.
 */
#include "engine/input/EventListener.h"

namespace engine {

RefPtr<TouchOneByOneListener> TouchOneByOneListener::create() {
    return RefPtr<TouchOneByOneListener>(new TouchOneByOneListener());
}

RefPtr<TouchAllAtOnceListener> TouchAllAtOnceListener::create() {
    return RefPtr<TouchAllAtOnceListener>(new TouchAllAtOnceListener());
}

RefPtr<KeyListener> KeyListener::create() {
    return RefPtr<KeyListener>(new KeyListener());
}

}  // namespace engine
