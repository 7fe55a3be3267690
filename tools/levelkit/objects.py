"""Game objects, components and references as the scene and prefab files store them."""


def ref(target):
    """A reference field: an id in the same file, or [prefab instance id, id inside the prefab]."""
    return {"ref": target}


def component(cid, kind, fields=None, enabled=True):
    c = {"id": cid, "type": kind}
    if not enabled:
        c["enabled"] = False
    if fields is not None:
        c["fields"] = fields
    return c


def game_object(oid, name, transform=None, tag=None, active=True, components=None, children=None,
                transform_first=False):
    """The keys in the prefabs' order: id, name, tag, active, transform, components, children,
    each left out when unset. The level scene writes the transform straight after the name
    (`transform_first`)."""
    o = {"id": oid, "name": name}
    if transform_first and transform:
        o["transform"] = transform
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if not transform_first and transform:
        o["transform"] = transform
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o
