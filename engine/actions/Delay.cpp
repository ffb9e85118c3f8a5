/*
 * Builds the waiting action; a negative duration becomes zero in the base class.
 */
#include "engine/actions/Delay.h"

namespace engine {

RefPtr<Delay> Delay::create(float seconds) {
    return RefPtr<Delay>(new Delay(seconds));
}

}  // namespace engine
