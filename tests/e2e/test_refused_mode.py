"""Yes at the start on a 1024 x 768 x 24 Xvfb, where 800 x 600 x 16 is refused: the mode
message, then the question "Chyba"; Yes to it goes on in an 800 x 600 window. F1 there asks
the same again and goes on in a new window; Escape ends it with exit code 0."""

from harness.program import FALLBACK_QUESTION, MODE_REFUSED


def accept_fallback(run, when):
    """The mode message answered OK, then the question answered Yes."""
    box = run.await_box(MODE_REFUSED)
    assert box, f"{when}: no box \"{MODE_REFUSED}\": {run.output()}"
    assert run.answer(box, "ok"), f"{when}: \"{MODE_REFUSED}\" stayed after OK"
    box = run.await_box(FALLBACK_QUESTION)
    assert box, f"{when}: no question \"{FALLBACK_QUESTION}\" after the mode message"
    assert run.answer(box, "yes"), f"{when}: \"{FALLBACK_QUESTION}\" stayed after Yes"


def test_refused_mode_goes_on_in_a_window(desktop, runs, kind):
    screen = desktop.screen(desktop.xvfb().name)
    run = runs(kind, screen)
    run.answer_start("yes")
    accept_fallback(run, "Yes on 1024x768x24")
    window = run.await_drawn()
    assert window, f"Yes to \"{FALLBACK_QUESTION}\": no drawn window: {run.output()}"
    assert screen.geometry(window)[2:] == (800, 600), screen.geometry(window)

    run.press("F1")
    accept_fallback(run, "F1 on 1024x768x24")
    assert run.await_drawn(other_than=window), "after F1 and Yes no new drawn window"
    run.press("Escape")
    run.expect_exit(0)
