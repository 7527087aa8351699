/*
 * Holds the shared state in a function-local static, built on first call.
 */
#include "glidedeck_state.h"

namespace Steinberg {

GlidedeckState& glidedeckState() {
  static GlidedeckState state;
  return state;
}

}  // namespace Steinberg
