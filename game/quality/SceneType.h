#pragma once

// Which kind of scene a quality adjuster sits in. Scene files give the name or the number.

#include <string>

#include "platform/core/field_codec.h"

enum class SceneType { Mainmenu = 0, Gameplay = 1 };

template <>
struct platform::FieldCodec<SceneType> {
    static std::string type_name() { return "SceneType"; }
    static Status read(const FieldValue& v, SceneType& out, LoadContext& context);
    static std::string write(SceneType value);
};
