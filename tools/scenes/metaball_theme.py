# The "Metaballs" background theme: a flat backdrop with blobs that drift, bounce and merge
# (MetaballRenderer) over it. The blobs live in a field about 2.8 units across; the object that
# draws them is scaled so the field spans the designed screen, and the whole follows the window's
# shape like the other backgrounds.
from scene_kit import H, W, node, sprite

BACKDROP = [0.09, 0.1, 0.27]
BLOB_COLOUR = [0.42, 0.47, 1.0, 1.0]  # opaque: no seam shows where two triangles meet
BLOB_RADII = [0.42, 0.36, 0.5, 0.3, 0.46, 0.34]
FIELD_LEFT = -1.4                      # the field's left edge; its width is twice as far
GRID_COLUMNS = 27
FIELD_SCALE = W / (2 * -FIELD_LEFT)    # field units to design pixels
# Each cell is drawn centred on its own sample, half a spacing left of and below the field it
# samples: the drawing moves back by that much.
HALF_SPACING = FIELD_SCALE * (2 * -FIELD_LEFT) / GRID_COLUMNS / 2


def metaball_background(z):
    return node("Metaballs", [sprite("panels/white.png", size=[W, H], colour=BACKDROP), {"type": "CScaleToCoverScreen"}], [
        node("Blobs", [{"type": "MetaballRenderer", "m_BlobRadius": BLOB_RADII, "m_GridResolution": GRID_COLUMNS,
                        "m_Bounds": [FIELD_LEFT, 0, 0, 0], "m_Material": {"color": BLOB_COLOUR}}],
             pos=[round(HALF_SPACING, 3), round(HALF_SPACING, 3), -1],
             scale=[round(FIELD_SCALE, 4), round(FIELD_SCALE, 4), 1]),
    ], pos=[0, 0, z], active=False)
