#pragma once

// Everything a component needs of the runtime.
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Component.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Scene.h"
#include "engine/runtime/SceneObject.h"
#include "engine/runtime/Task.h"
#include "engine/runtime/Text.h"
#include "engine/runtime/Transform.h"
#include "engine/services/Engine.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
