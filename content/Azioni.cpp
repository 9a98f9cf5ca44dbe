/*
 * Applies the inherited start rule when the engine starts the component.
 */
#include "content/Azioni.h"

void Azioni::OnStart() { StartRule(); }
