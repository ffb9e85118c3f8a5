/*
 * Applies the stored visibility flag to the target on update, if there is one.
 */
#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace engine {

RefPtr<Show> Show::create(bool visible) {
    return RefPtr<Show>(new Show(visible));
}

void Show::update(float) {
    if (target_) target_->setVisible(visible_);
}

}  // namespace engine
