/*
 * Looks for the agent again on later updates until one is found.
 */
#include "engine/nav/DestinationSetter.h"

#include "engine/nav/PathAgent.h"

namespace dl {

void DestinationSetter::OnUpdate() {
  if (!target) return;
  if (!agent_) agent_ = GetComponent<PathAgent>();
  if (agent_) agent_->destination = target->position();
}

}  // namespace dl
