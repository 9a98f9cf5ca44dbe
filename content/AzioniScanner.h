#pragma once

#include "content/CoverScreen.h"

// The cover screen that acts only when one of its actions is called. A
// sibling of Azioni, not a kind of it, so a look-up for Azioni never finds it.
class AzioniScanner : public content::CoverScreen {};
