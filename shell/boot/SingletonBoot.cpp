/*
 * Starts the initialisation unless LoadingPage's call to Init already has.
 */
#include "shell/boot/SingletonBoot.h"

#include "shell/boot/GlobalStatus.h"

void SingletonBoot::Awake() {
    if (Brisko::GlobalStatus* status = Brisko::GlobalStatus::Instance()) status->Init();
}
