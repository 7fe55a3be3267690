/*
 * Applies a view's camera settings at the moment the view is enabled.
 */
#include "game/levelflow/CameraView.h"

#include "platform/core/component_registry.h"

namespace {

const auto registration = platform::register_component<CameraView>("CameraView")
                              .optional_field("rig", &CameraView::rig)
                              .field("distance", &CameraView::distance)
                              .field("height", &CameraView::height)
                              .optional_field("mounted", &CameraView::mounted)
                              .field("mounted_position", &CameraView::mounted_position);

}  // namespace

// Nothing is restored when the view goes off, so the values stay until something else sets them.
// Both handles are tested because either may be unset.
void CameraView::on_enable() {
    if (rig) {
        rig->distance = distance;
        rig->height = height;
    }
    if (mounted) {
        mounted->transform().set_local_position(mounted_position);
    }
}
