/*
 * Reads and writes the consent choices through one shared backend, where each call uses its own
 * backend function if set and the preference store otherwise.
 */
#include "meta/privacy/ConsentFlags.h"

#include "persistence/PrefStore.h"

namespace {
ConsentFlags::Backend g_consentBackend;
}

bool ConsentFlags::GetHasUserConsent() {
    if (g_consentBackend.getHasUserConsent) return g_consentBackend.getHasUserConsent();
    // Kept as 0 or 1; a key never written reads as 0, so no consent is assumed.
    return PrefStore::Instance().GetInt(KEY_HAS_USER_CONSENT, 0) != 0;
}

void ConsentFlags::SetHasUserConsent(bool value) {
    if (g_consentBackend.setHasUserConsent) return g_consentBackend.setHasUserConsent(value);
    PrefStore::Instance().SetInt(KEY_HAS_USER_CONSENT, value ? 1 : 0);
}

bool ConsentFlags::GetPersonalInformation() {
    if (g_consentBackend.getPersonalInformation) return g_consentBackend.getPersonalInformation();
    return PrefStore::Instance().GetInt(KEY_PERSONAL_INFORMATION, 0) != 0;
}

void ConsentFlags::SetPersonalInformation(bool value) {
    if (g_consentBackend.setPersonalInformation) return g_consentBackend.setPersonalInformation(value);
    PrefStore::Instance().SetInt(KEY_PERSONAL_INFORMATION, value ? 1 : 0);
}

bool ConsentFlags::AllAccepted() {
    // The age getter is constantly true, so the other two decide the result.
    return GetHasUserConsent() && GetIsAgeRestrictedUser() && GetPersonalInformation();
}

void ConsentFlags::Connect(Backend backend) { g_consentBackend = std::move(backend); }
