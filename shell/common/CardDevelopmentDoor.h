#pragma once

// What other areas ask of card development while none of its screens is open. The card
// development screens install the answer (installDoor<CardDevelopmentDoor>, foundation/Door.h);
// the built-in one knows no card development and answers no. Main thread only.
class CardDevelopmentDoor {
public:
    virtual ~CardDevelopmentDoor() = default;
    // Whether the evolution guide can run: some hero card has reached its evolve level and has
    // a usable material card.
    virtual bool canGuideEvolution() { return false; }
};
