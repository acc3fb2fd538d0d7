"""End-to-end runs of the real Velorin in its own virtual X display.

Each scenario starts Xvfb on a free display with a window manager, starts the
viewer from a program folder, and looks at the screen as a person would:
screenshots (xwd), the text lines read back with OCR (tesseract), the keyboard
and mouse through xdotool. The viewer is kept stopped (SIGSTOP) while the test
looks, and runs in slices of its own CPU time.

The modules, each for one concern:
    checks          Failed, check() and log(): how a scenario fails and what it prints
    budgets         how much of the viewer's CPU time a wait may take
    image           a screenshot's pixels, read from xwd or PPM
    display         the private Xvfb, its window manager, grabs, keys and clicks
    tools_env       the environment of convert and tesseract (one thread each)
    ocr             a text line read from the screen, and how OCR's readings compare
    viewer_text     where the text of Velorin.exe under Wine differs (set by main)
    picture         where the overlay lines and the mesh are, and what the lines say
    viewer          the viewer process and its CPU-time clock; runs that end by themselves
    steps           what a person does and waits for while the viewer plays
    program_folder  the viewer's folder as a test copies, unpacks and reads it
    wine            Windows programs under Wine, each run in a private copy of a prefix
    scenarios       the scenarios, one module per family
    main            the command line: SCENARIO --bin DIR ...

tests/e2e/run_scenario.py is the command that ctest runs; other scripts put
tests/e2e on sys.path and import the modules they need.
"""
