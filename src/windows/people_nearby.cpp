/*
 * Registers the latest instance built; an older one's destruction leaves a newer one registered.
 */
#include "windows/people_nearby.h"

namespace {

PeopleNearby* sInstance = nullptr;

}  // namespace

PeopleNearby* PeopleNearby::instance() {
  return sInstance;
}

PeopleNearby::PeopleNearby() {
  sInstance = this;
}

PeopleNearby::~PeopleNearby() {
  if (sInstance == this) sInstance = nullptr;
}
