"""What the content generators in tools/ share: ids (one counter a file), objects (game objects,
components, references), jsonout (the JSON writer), png (the PNG writer), hud_ids and
vehicle_ids (the prefabs' ids that a scene refers to); and for the levels mesh, terrain and kit
(the props)."""
