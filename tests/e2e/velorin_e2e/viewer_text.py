"""What the text of the viewer that runs looks like, where the Linux build and
Velorin.exe under Wine differ; velorin_e2e.main sets both for Wine."""

# GDI sets the slash of "/Vostrane" so close to the V (Wine's DejaVu Sans) that
# OCR reads the pair as one or two letters: V, VV, MV, M, W, (V. Under Wine that
# reading stands for the separator and the V; a separator read as the other one is
# not taken for it.
merges_slash_v = False

# The separator between the program's folder and a key frame's name in the loading
# lines: Velorin.exe writes the Windows one.
loading_separator = "/"
