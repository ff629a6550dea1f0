#include "graphics/resource_fields.h"

namespace engine {

void FieldCodec<std::shared_ptr<Texture>>::read(const Json& j, std::shared_ptr<Texture>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) throwFieldError(ctx, "expected a texture resource path or null");
    const std::string path = j.get<std::string>();
    v = path.empty() ? nullptr : TextureCache::shared().load(path);
}

Json FieldCodec<std::shared_ptr<Texture>>::write(const std::shared_ptr<Texture>& v, WriteContext&) {
    if (!v) return nullptr;
    return v->name();
}

void FieldCodec<std::shared_ptr<Material>>::read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    auto material = std::make_shared<Material>();
    if (j.is_string()) {
        FieldCodec<std::shared_ptr<Texture>>::read(j, material->mainTexture, ctx);
    } else if (j.is_object()) {
        for (const auto& [key, value] : j.items()) {
            ctx.fieldPath.push_back(key);
            if (key == "texture") FieldCodec<std::shared_ptr<Texture>>::read(value, material->mainTexture, ctx);
            else if (key == "color") FieldCodec<Color>::read(value, material->color, ctx);
            else throwFieldError(ctx, "unknown material key");
            ctx.fieldPath.pop_back();
        }
    } else {
        throwFieldError(ctx, "expected a material {\"texture\": path, \"color\": [r, g, b, a]} or null");
    }
    v = std::move(material);
}

Json FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& v, WriteContext& ctx) {
    if (!v) return nullptr;
    Json out = Json::object();
    out["texture"] = FieldCodec<std::shared_ptr<Texture>>::write(v->mainTexture, ctx);
    out["color"] = FieldCodec<Color>::write(v->color, ctx);
    return out;
}

}  // namespace engine
