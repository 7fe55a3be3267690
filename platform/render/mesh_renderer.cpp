/*
 * Connects mesh renderers to the engine: their scene fields are registered by name, codecs turn
 * scene values into meshes, and enabling a renderer enters it in the render system's list. What is
 * drawn follows from the materials list, which draws() pairs with sub-meshes. The material
 * accessors all work on the first entry of that list and on own_first_, which marks the material
 * this renderer treats as its own.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/detail/engine_access.h"
#include "platform/core/engine.h"
#include "platform/core/enum_field.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

constexpr EnumName<PrimitiveMesh> kMeshNames[] = {{PrimitiveMesh::kCube, "cube"},
                                                  {PrimitiveMesh::kSphere, "sphere"},
                                                  {PrimitiveMesh::kCylinder, "cylinder"},
                                                  {PrimitiveMesh::kCapsule, "capsule"},
                                                  {PrimitiveMesh::kPlane, "plane"}};

const auto registration = register_component<MeshRenderer>("MeshRenderer")
                              .field("mesh", &MeshRenderer::mesh)
                              .field("mesh_asset", &MeshRenderer::mesh_asset)
                              .field("materials", &MeshRenderer::materials)
                              .field("sub_meshes", &MeshRenderer::sub_meshes);

}  // namespace

std::string_view primitive_mesh_name(PrimitiveMesh mesh) {
    return enum_name(mesh, kMeshNames).value_or("?");
}

Mat4 MeshRenderer::render_matrix() const {
    return transform().render_matrix();
}

// With 2 sub-meshes and materials {A, null, C} the result is (sub-mesh 0, slot 0, A) and (sub-mesh
// 1, slot 2, C): slot 1 is skipped, and slot 2 is clamped to the last sub-mesh. The subtraction
// cannot wrap because sub_mesh_count() is at least 1.
std::vector<MeshRenderer::SlotDraw> MeshRenderer::draws() const {
    std::vector<SlotDraw> out;
    const std::size_t last = sub_mesh_count() - 1;
    for (std::size_t slot = 0; slot < materials.size(); ++slot) {
        if (materials[slot]) {
            out.push_back({std::min(slot, last), slot, materials[slot]});
        }
    }
    return out;
}

std::shared_ptr<Material> MeshRenderer::shared_material() const {
    return materials.empty() ? nullptr : materials.front();
}

void MeshRenderer::set_shared_material(std::shared_ptr<Material> material) {
    if (materials.empty()) {
        materials.push_back(std::move(material));
    } else {
        materials.front() = std::move(material);
    }
    // Whatever now stands first counts as shared, so the next material() call copies it before
    // handing it out.
    own_first_.reset();
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials.empty() || !materials.front()) {
        return nullptr;
    }
    // A list rewritten from outside no longer matches own_first_, so its new first material is
    // copied too. Later calls return that same copy until the first entry changes.
    if (own_first_.lock() != materials.front()) {
        materials.front() = std::make_shared<Material>(*materials.front());
        own_first_ = materials.front();
    }
    return materials.front();
}

void MeshRenderer::set_material(std::shared_ptr<Material> material) {
    set_shared_material(std::move(material));
    // Must follow set_shared_material(), which clears own_first_; with the mark set, material()
    // returns this very object instead of a copy.
    own_first_ = materials.front();
}

void MeshRenderer::on_enable() {
    RenderSystem::of(engine()).add_renderer(*this);
}

SceneObject& create_primitive(Engine& engine, PrimitiveMesh mesh, SceneObject* parent) {
    RenderSystem& render = RenderSystem::of(engine);
    std::string name(primitive_mesh_name(mesh));
    // Works on lower-case ASCII names, as in kMeshNames: "cube" becomes "Cube".
    name.front() = static_cast<char>(name.front() - 'a' + 'A');
    SceneObject& object = engine.create_object(std::move(name), parent);
    // Mesh and material are filled in before the component is attached, so they are already in
    // place for whatever attaching sets off.
    auto renderer = std::make_unique<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->materials.push_back(render.default_material());
    detail::EngineAccess::attach(
        object, std::move(renderer), {}, hooks_of<MeshRenderer>(),
        ComponentRegistry::global().find(std::type_index(typeid(MeshRenderer))));
    return object;
}

Status FieldCodec<PrimitiveMesh>::read(const FieldValue& v, PrimitiveMesh& out, LoadContext&) {
    return read_enum_field(v, out, kMeshNames);
}

Status FieldCodec<std::shared_ptr<const Mesh>>::read(const FieldValue& v,
                                                     std::shared_ptr<const Mesh>& out,
                                                     LoadContext& context) {
    if (v.kind() == FieldValue::Kind::kNull) {
        out = nullptr;
        return {};
    }
    if (v.kind() != FieldValue::Kind::kString) {
        return make_error("expected the path of a mesh file, found " + v.describe());
    }
    RenderSystem* render = context.engine().system<RenderSystem>();
    if (render == nullptr) {
        return make_error("meshes need the render model: install_render(engine) was not called");
    }
    Result<std::shared_ptr<const Mesh>> mesh = render->load_mesh(v.as_string());
    if (!mesh) {
        return make_error(mesh.error());
    }
    // Reached only on success; every error above returns with `out` unchanged.
    out = std::move(mesh).value();
    return {};
}

}  // namespace platform
