/*
 * Brings up GlobalStatus on Awake, skipping Init when Instance gives null.
 */
#include "shell/SingletonBoot.h"

#include "shell/GlobalStatus.h"

void SingletonBoot::Awake() {
    if (Brisko::GlobalStatus* status = Brisko::GlobalStatus::Instance()) status->Init();
}
